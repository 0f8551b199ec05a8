// The host's main activity, as far as the game's native library sees it:
// the natives it calls and the two static methods the library calls back.
// The game draws on a GL surface whose renderer (GameRenderer) drives the
// engine's frames on the surface's rendering thread; touches and the back
// key are queued onto that thread.  Pause and resume are called here, on
// the activity's thread: the library hands them over to the rendering
// thread itself, and runs them before its next frame.
package com.zentravo.pelvar;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.view.MotionEvent;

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
        view.setEGLContextClientVersion(2);
        // Keep textures across a pause where the device allows it.
        view.setPreserveEGLContextOnPause(true);
        String content = getFilesDir().getAbsolutePath() + "/content";
        view.setRenderer(new GameRenderer(content, getResources().getDisplayMetrics().density));
        view.setOnTouchListener((v, event) -> {
            forwardTouch(event);
            return true;
        });
        setContentView(view);
    }

    // Every pointer of the event, in pixels from the top left, onto the
    // rendering thread.
    private void forwardTouch(MotionEvent event) {
        final int action;
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN: action = GameRenderer.TOUCH_DOWN; break;
            case MotionEvent.ACTION_MOVE: action = GameRenderer.TOUCH_MOVE; break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP: action = GameRenderer.TOUCH_UP; break;
            case MotionEvent.ACTION_CANCEL: action = GameRenderer.TOUCH_CANCEL; break;
            default: return;
        }
        if (action == GameRenderer.TOUCH_MOVE) {
            for (int i = 0; i < event.getPointerCount(); i++) {
                final int id = event.getPointerId(i);
                final float x = event.getX(i), y = event.getY(i);
                view.queueEvent(() -> GameRenderer.nativeTouch(action, id, x, y));
            }
        } else {
            final int i = event.getActionIndex();
            final int id = event.getPointerId(i);
            final float x = event.getX(i), y = event.getY(i);
            view.queueEvent(() -> GameRenderer.nativeTouch(action, id, x, y));
        }
    }

    @Override
    public void onBackPressed() {
        // The game decides what the back key does (it may leave the app
        // through its own screens).
        view.queueEvent(GameRenderer::nativeBackKey);
    }

    @Override
    protected void onPause() {
        super.onPause();
        nativeZentPause();
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        nativeZentResume();
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    // For the host's own use (e.g. before showing an advertisement).
    static int isFirstRun() {
        return nativeZentIsFirstRun();
    }

    static boolean isShowAD() {
        return nativeZentIsShowAD();
    }

    // Called by the library on its rendering thread: run the payment of
    // coin pack `index` in the payment activity.
    public static void callPayFromC(int index) {
        TestAndroid activity = current;
        if (activity == null) return;
        activity.runOnUiThread(() -> {
            Intent pay = new Intent(activity, JumpPayActivity.class);
            pay.putExtra(JumpPayActivity.EXTRA_PACK, index);
            activity.startActivity(pay);
        });
    }

    // Called by the library: show the more-games page.
    public static void callWebFromC(int unused) {
        TestAndroid activity = current;
        if (activity == null) return;
        activity.runOnUiThread(() -> activity.startActivity(
                new Intent(Intent.ACTION_VIEW, Uri.parse("https://zentravo.example/games"))));
    }
}
