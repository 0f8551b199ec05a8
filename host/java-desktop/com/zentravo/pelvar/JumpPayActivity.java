// The desktop stand-in for the payment activity: a payment provider that
// accepts every purchase after a short while, on a thread of its own, and
// reports the result to the library once, as the phone's activity does.
package com.zentravo.pelvar;

import java.util.concurrent.atomic.AtomicInteger;

public class JumpPayActivity {
    static {
        System.loadLibrary("pelvar");
    }

    private static native int nativeZentSetPayResult(boolean ok, int index);

    private static final AtomicInteger reported = new AtomicInteger();

    // Runs the purchase of coin pack `pack` (what the phone's activity does
    // when it is started with the pack as its extra).
    public static void start(int pack) {
        Thread payment = new Thread(() -> report(pack), "payment");
        payment.setDaemon(true);
        payment.start();
    }

    // A completed purchase of `pack`: reported to the library once.
    public static int report(int pack) {
        int answer = nativeZentSetPayResult(true, pack);
        System.out.println("host: pay result " + pack + " reported, answer " + answer);
        synchronized (reported) {
            reported.incrementAndGet();
            reported.notifyAll();
        }
        return answer;
    }

    // Payments reported so far.
    public static int reportedCount() {
        return reported.get();
    }

    // Waits until at least `count` payments were reported; false on time-out.
    public static boolean awaitReports(int count, long timeoutMillis) throws InterruptedException {
        long end = System.currentTimeMillis() + timeoutMillis;
        synchronized (reported) {
            while (reported.get() < count) {
                long left = end - System.currentTimeMillis();
                if (left <= 0) return false;
                reported.wait(left);
            }
        }
        return true;
    }
}
