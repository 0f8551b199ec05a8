// The desktop Java host: loads the game's library, runs the game on a
// rendering thread of its own and plays the host app's part around it, as
// an Android app's activity and GL surface would (TestAndroid,
// JumpPayActivity).  Offscreen, the rendering thread draws frames when they
// are asked for (like a surface that renders when dirty) and runs queued
// input events between frames; in the SDL window it runs the window's own
// frame loop until the window closes.
//
//   java -Djava.library.path=BUILD/host -cp CLASSES com.zentravo.pelvar.DesktopHost
//        [--headless] [--frames N] [--size WxH] [--content DIR] [--settings FILE]
//        [--screenshot PATH]
package com.zentravo.pelvar;

import java.io.File;
import java.util.ArrayDeque;

public final class DesktopHost {
    static {
        System.loadLibrary("pelvar");
    }

    private static native boolean nativeOpenOffscreen(String content, String settings, int width, int height);
    private static native boolean nativeDrawFrame();
    private static native void nativeTouch(int action, float x, float y);
    private static native void nativeBackKey();
    private static native boolean nativeSaveFrame(String path);
    private static native int nativeRunWindow(String content, String settings, int width, int height, long frames);
    private static native void nativeClose();
    private static native long nativeEngineUpdates();
    private static native long nativeFramesDrawn();

    // Guarded by `this`: the rendering thread and the host's threads meet here.
    private final ArrayDeque<Runnable> events = new ArrayDeque<>();
    private long framesAsked;
    private long framesDone;
    private boolean opened, failed, ended, closing;
    private Thread thread;

    private DesktopHost() {}

    // Opens the game offscreen on a new rendering thread and waits until its
    // first frame is drawn; null when it cannot start (no GL ES 2, no store).
    public static DesktopHost openOffscreen(String content, String settings, int width, int height)
            throws InterruptedException {
        DesktopHost host = new DesktopHost();
        host.thread = new Thread(() -> host.render(content, settings, width, height), "rendering");
        host.thread.start();
        synchronized (host) {
            while (!host.opened && !host.failed) host.wait();
        }
        if (host.failed) {
            host.thread.join();
            return null;
        }
        return host;
    }

    private void render(String content, String settings, int width, int height) {
        boolean ok = nativeOpenOffscreen(content, settings, width, height);
        synchronized (this) {
            opened = ok;
            failed = !ok;
            notifyAll();
        }
        if (!ok) return;
        try {
            while (true) {
                Runnable event = null;
                synchronized (this) {
                    while (events.isEmpty() && framesDone >= framesAsked && !closing) wait();
                    if (!events.isEmpty()) event = events.poll();
                    else if (closing) break;
                }
                if (event != null) {
                    event.run();
                    continue;
                }
                boolean more = nativeDrawFrame();
                synchronized (this) {
                    framesDone++;
                    if (!more) ended = true;
                    notifyAll();
                }
                if (!more) break;
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } finally {
            nativeClose();
            synchronized (this) {
                ended = true;
                notifyAll();
            }
        }
    }

    // Runs `event` on the rendering thread before its next frame.
    public synchronized void queueEvent(Runnable event) {
        events.add(event);
        notifyAll();
    }

    // Draws `n` more frames and waits for them; false when the game ended first.
    public boolean frames(long n) throws InterruptedException {
        synchronized (this) {
            long target = framesAsked = Math.max(framesAsked, framesDone) + n;
            notifyAll();
            while (framesDone < target && !ended) wait();
            return !ended;
        }
    }

    // A finger down for one frame at (x, y) points, origin lower left.
    public void tap(float x, float y) throws InterruptedException {
        queueEvent(() -> nativeTouch(0, x, y));
        frames(1);
        queueEvent(() -> nativeTouch(2, x, y));
        frames(1);
    }

    public void backKey() throws InterruptedException {
        queueEvent(DesktopHost::nativeBackKey);
        frames(1);
    }

    // Writes the frame drawn last as PNG (on the rendering thread).
    public boolean saveFrame(String path) throws InterruptedException {
        final boolean[] done = {false, false};
        queueEvent(() -> {
            boolean ok = nativeSaveFrame(path);
            synchronized (this) {
                done[0] = true;
                done[1] = ok;
                notifyAll();
            }
        });
        synchronized (this) {
            while (!done[0] && !ended) wait();
        }
        return done[1];
    }

    // The engine's per-frame updates so far (they stop while it is paused)
    // and the frames drawn (they go on).
    public long engineUpdates() {
        return nativeEngineUpdates();
    }

    public long framesDrawn() {
        return nativeFramesDrawn();
    }

    // Ends the game and its rendering thread.
    public void close() throws InterruptedException {
        synchronized (this) {
            closing = true;
            notifyAll();
        }
        thread.join();
    }

    // ---- the command line -------------------------------------------------

    // The content installed beside the jar (<prefix>/share/pelvar/content
    // for <prefix>/share/pelvar/java/pelvar-host.jar), else ./content; the
    // property pelvar.content and --content override it.
    static String defaultContent() {
        String named = System.getProperty("pelvar.content");
        if (named != null) return named;
        try {
            File jar = new File(DesktopHost.class.getProtectionDomain().getCodeSource().getLocation().toURI());
            File beside = new File(jar.getParentFile(), "../content");
            if (new File(beside, "images").isDirectory()) return beside.getCanonicalPath();
        } catch (Exception e) {
            // No jar location (classes from a folder): fall back to ./content.
        }
        return "content";
    }

    public static void main(String[] args) throws InterruptedException {
        boolean headless = false;
        long frames = 0;
        int width = 960, height = 640;
        String content = defaultContent();
        String settings = "";
        String screenshot = "";
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            boolean hasValue = i + 1 < args.length;
            if (a.equals("--headless")) headless = true;
            else if (a.equals("--frames") && hasValue) frames = Long.parseLong(args[++i]);
            else if (a.equals("--content") && hasValue) content = args[++i];
            else if (a.equals("--settings") && hasValue) settings = args[++i];
            else if (a.equals("--screenshot") && hasValue) screenshot = args[++i];
            else if (a.equals("--size") && hasValue) {
                String[] wh = args[++i].split("x");
                width = Integer.parseInt(wh[0]);
                height = Integer.parseInt(wh[1]);
            } else {
                System.err.println("usage: DesktopHost [--headless] [--frames N] [--size WxH] [--content DIR]"
                        + " [--settings FILE] [--screenshot PATH]");
                System.exit(2);
            }
        }
        if (!new File(content, "images").isDirectory()) {
            System.err.println("host: no content folder at " + content + " (name one with --content DIR)");
            System.exit(2);
        }
        if (!headless) {
            final String c = content, s = settings;
            final int w = width, h = height;
            final long n = frames;
            final int[] rc = {0};
            Thread rendering = new Thread(() -> rc[0] = nativeRunWindow(c, s, w, h, n), "rendering");
            rendering.start();
            rendering.join();
            if (rc[0] != 2) System.exit(rc[0]);
            System.err.println("host: no window here; running headless instead");
        }
        if (settings.isEmpty()) {
            // A headless run keeps no progress, so runs repeat exactly.
            File store = new File(System.getProperty("java.io.tmpdir"), "pelvar-java-" + ProcessHandle.current().pid() + ".db");
            store.deleteOnExit();
            new File(store.getPath() + "-wal").deleteOnExit();
            new File(store.getPath() + "-shm").deleteOnExit();
            settings = store.getPath();
        }
        DesktopHost host = openOffscreen(content, settings, width, height);
        if (host == null) {
            System.err.println("host: the game did not start offscreen");
            System.exit(2);
        }
        host.frames(frames > 0 ? frames : 120);
        System.out.println("host: " + host.framesDrawn() + " frames drawn; first run " + TestAndroid.isFirstRun()
                + ", show AD " + TestAndroid.isShowAD());
        boolean shotOk = screenshot.isEmpty() || host.saveFrame(screenshot);
        host.close();
        System.exit(shotOk ? 0 : 3);
    }
}
