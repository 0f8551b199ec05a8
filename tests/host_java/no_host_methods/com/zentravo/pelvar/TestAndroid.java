// A host main activity without callPayFromC and callWebFromC (an older or
// broken host): the library must log that it found no method and go on.
package com.zentravo.pelvar;

public class TestAndroid {
    static {
        System.loadLibrary("pelvar");
    }

    private static native void nativeZentPause();
    private static native void nativeZentResume();
    private static native int nativeZentIsFirstRun();
    private static native boolean nativeZentIsShowAD();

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
}
