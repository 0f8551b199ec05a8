// Plays of the desktop Java host that the host tests check: each scenario
// drives the game the way an Android app does (lifecycle calls from the
// host's own thread, taps on the rendering thread, payments reported from a
// payment thread) and prints what the host saw, one "scenario:" line per
// fact.  The tests read these lines, the game's log and the settings store.
//
//   java ... com.zentravo.pelvar.HostScenarios SCENARIO CONTENT SETTINGS
package com.zentravo.pelvar;

public final class HostScenarios {
    // Screen points of the buttons at 960 x 640 (origin lower left).
    static final float[] TITLE_START = {644, 175};
    static final float[] TITLE_MORE_GAMES = {101, 588};
    static final float[] TITLE_SHOP = {782, 58};
    static final float[] SHOP_COIN_TAB = {892, 217};
    static final float[][] COIN_SHOP_BUY = {{760, 353}, {760, 201}, {760, 49}};
    static final float[] COIN_SHOP_BACK = {862, 588};

    static DesktopHost host;

    static void say(String line) {
        System.out.println("scenario: " + line);
        System.out.flush();
    }

    static void tap(float[] p) throws InterruptedException {
        host.tap(p[0], p[1]);
    }

    static void openCoinShop() throws InterruptedException {
        tap(TITLE_SHOP);
        host.frames(30);
        tap(SHOP_COIN_TAB);
        host.frames(30);
    }

    // Pause and resume from this (the host's main) thread; the queries.
    static void lifecycle() throws InterruptedException {
        say("first run " + TestAndroid.isFirstRun());
        say("show AD " + TestAndroid.isShowAD());
        long u0 = host.engineUpdates(), f0 = host.framesDrawn();
        TestAndroid.onPause();
        host.frames(30);
        long u1 = host.engineUpdates();
        host.frames(30);
        long u2 = host.engineUpdates(), f2 = host.framesDrawn();
        say("paused updates " + (u1 - u0) + " " + (u2 - u1) + " frames " + (f2 - f0));
        TestAndroid.onResume();
        host.frames(30);
        long u3 = host.engineUpdates();
        say("resumed updates " + (u3 - u2));
        tap(TITLE_START);
        host.frames(30);
        say("show AD " + TestAndroid.isShowAD());
    }

    // The more-games button, then a pack bought in the title's coin shop.
    static void coinShop() throws InterruptedException {
        tap(TITLE_MORE_GAMES);
        host.frames(10);
        openCoinShop();
        tap(COIN_SHOP_BUY[1]);
        say("payment reported " + JumpPayActivity.awaitReports(1, 20000));
        host.frames(10);
        tap(COIN_SHOP_BACK);
        host.frames(10);
    }

    // Payments that complete with no coin shop open: a known pack, then an
    // unknown one, reported from this thread.
    static void noShop() throws InterruptedException {
        JumpPayActivity.report(2);
        host.frames(5);
        JumpPayActivity.report(9);
        host.frames(5);
    }

    // A host whose TestAndroid lacks the two methods the library calls.
    static void missingMethods() throws InterruptedException {
        tap(TITLE_MORE_GAMES);
        host.frames(10);
        openCoinShop();
        tap(COIN_SHOP_BUY[0]);
        host.frames(10);
    }

    public static void main(String[] args) throws InterruptedException {
        if (args.length != 3) {
            System.err.println("usage: HostScenarios SCENARIO CONTENT SETTINGS");
            System.exit(2);
        }
        host = DesktopHost.openOffscreen(args[1], args[2], 960, 640);
        if (host == null) {
            System.err.println("scenario: the game did not start");
            System.exit(2);
        }
        host.frames(30);  // the title settles
        switch (args[0]) {
            case "lifecycle": lifecycle(); break;
            case "coin-shop": coinShop(); break;
            case "no-shop": noShop(); break;
            case "missing-methods": missingMethods(); break;
            default:
                System.err.println("scenario: unknown scenario " + args[0]);
                host.close();
                System.exit(2);
        }
        host.close();
        say("done");
    }
}
