// The payment activity: runs the provider's purchase of one coin pack and
// reports a completed purchase to the library once.
package com.zentravo.pelvar;

import android.app.Activity;
import android.os.Bundle;

public class JumpPayActivity extends Activity {
    public static final String EXTRA_PACK = "pack";

    private static native int nativeZentSetPayResult(boolean ok, int index);

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        int pack = getIntent().getIntExtra(EXTRA_PACK, -1);
        // The payment provider runs here; on success:
        //     nativeZentSetPayResult(true, pack);
        finish();
    }
}
