// The host's main activity, as far as the game's native library sees it:
// the natives it calls and the two static methods the library calls back.
// The natives are queued onto the GL thread, which is the engine's main
// thread; the library also hands over any call that arrives elsewhere.
package com.zentravo.pelvar;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Bundle;

public class TestAndroid extends Activity {
    static {
        System.loadLibrary("pelvar");
    }

    private static TestAndroid current;
    private GLSurfaceView view;

    private static native void nativeZentPause();
    private static native void nativeZentResume();
    private static native int nativeZentIsFirstRun();
    private static native boolean nativeZentIsShowAD();

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        current = this;
        view = new GLSurfaceView(this);
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.queueEvent(TestAndroid::nativeZentPause);
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.queueEvent(TestAndroid::nativeZentResume);
    }

    // Called by the library: run the payment of coin pack `index`.
    public static void callPayFromC(int index) {
        TestAndroid activity = current;
        if (activity == null) return;
        Intent pay = new Intent(activity, JumpPayActivity.class);
        pay.putExtra(JumpPayActivity.EXTRA_PACK, index);
        activity.startActivity(pay);
    }

    // Called by the library: show the more-games page.
    public static void callWebFromC(int unused) {
        TestAndroid activity = current;
        if (activity == null) return;
        activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse("https://zentravo.example/games")));
    }
}
