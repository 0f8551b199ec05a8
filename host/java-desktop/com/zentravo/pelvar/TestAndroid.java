// The desktop stand-in for the host's main activity: the same class name,
// the same natives and the same two static methods the library calls, so
// the library meets on the desktop exactly the boundary it meets on a
// phone.  The activity's lifecycle is driven by DesktopHost (or a test).
package com.zentravo.pelvar;

public class TestAndroid {
    static {
        System.loadLibrary("pelvar");
    }

    private static native void nativeZentPause();
    private static native void nativeZentResume();
    private static native int nativeZentIsFirstRun();
    private static native boolean nativeZentIsShowAD();

    // The activity paused / resumed: called on the host's own thread, as an
    // activity's callbacks are; the library hands the work to its thread.
    public static void onPause() {
        nativeZentPause();
    }

    public static void onResume() {
        nativeZentResume();
    }

    public static int isFirstRun() {
        return nativeZentIsFirstRun();
    }

    public static boolean isShowAD() {
        return nativeZentIsShowAD();
    }

    // Called by the library on its rendering thread: run the payment of
    // coin pack `index`.  The payment runs elsewhere; its result comes back
    // through JumpPayActivity.
    public static void callPayFromC(int index) {
        System.out.println("host: callPayFromC " + index);
        JumpPayActivity.start(index);
    }

    // Called by the library: show the more-games page.  The desktop has no
    // page to show; it says so.
    public static void callWebFromC(int unused) {
        System.out.println("host: callWebFromC " + unused);
    }
}
