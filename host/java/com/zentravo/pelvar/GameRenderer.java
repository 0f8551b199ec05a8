// The GL surface's renderer: the engine's start-up glue on the phone.  Every
// call runs on the surface's rendering thread, which is the engine's main
// thread: the surface size when it is created or changes, one frame per
// onDrawFrame, and the touches and the back key the activity queues here.
//
// The natives belong to the engine's Android platform (an NDK build of the
// library; see host/README.md), not to the game.
package com.zentravo.pelvar;

import android.opengl.GLSurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

public class GameRenderer implements GLSurfaceView.Renderer {
    // Touch actions as the engine's glue takes them.
    static final int TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;

    private final String contentDir;
    private final float density;

    // `contentDir`: where the app's files were unpacked; `density`: pixels
    // per point for the engine's content scale factor.
    GameRenderer(String contentDir, float density) {
        this.contentDir = contentDir;
        this.density = density;
    }

    // First creation starts the application object; a later one (after the
    // context was lost) has the engine reload its shaders and textures.
    static native void nativeSurfaceCreated(String contentDir, float density);
    static native void nativeSurfaceChanged(int widthPixels, int heightPixels);
    static native void nativeDrawFrame();
    // Pixels from the top left, as the view reports them.
    static native void nativeTouch(int action, int pointerId, float x, float y);
    static native void nativeBackKey();

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        nativeSurfaceCreated(contentDir, density);
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        nativeSurfaceChanged(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        nativeDrawFrame();
    }
}
