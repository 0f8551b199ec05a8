// The payment activity: runs the purchase of one coin pack and reports a
// completed purchase to the library exactly once.  The payment provider's
// SDK is the app's choice; until one is wired in, the player confirms the
// purchase in a dialog.  A cancelled or failed purchase reports nothing, so
// nothing is credited.
package com.zentravo.pelvar;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Bundle;

public class JumpPayActivity extends Activity {
    public static final String EXTRA_PACK = "pack";

    private static native int nativeZentSetPayResult(boolean ok, int index);

    private boolean reported;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        final int pack = getIntent().getIntExtra(EXTRA_PACK, -1);
        if (pack < 0) {
            finish();
            return;
        }
        // A re-created activity (after a rotation) must not report again.
        reported = state != null && state.getBoolean("reported", false);
        if (reported) {
            finish();
            return;
        }
        new AlertDialog.Builder(this)
                .setMessage("Buy coin pack " + (pack + 1) + "?")
                .setPositiveButton(android.R.string.ok, (d, w) -> paid(pack))
                .setNegativeButton(android.R.string.cancel, (d, w) -> finish())
                .setOnCancelListener(d -> finish())
                .show();
    }

    // The provider confirmed the purchase of `pack`.
    private void paid(int pack) {
        if (!reported) {
            reported = true;
            nativeZentSetPayResult(true, pack);
        }
        finish();
    }

    @Override
    protected void onSaveInstanceState(Bundle out) {
        super.onSaveInstanceState(out);
        out.putBoolean("reported", reported);
    }
}
