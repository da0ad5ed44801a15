package android.app;

import android.content.Context;
import android.os.Bundle;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * Stand-in for the Android SDK's activity: the life-cycle calls the game's activity overrides, and a UI thread
 * of its own that {@link #runOnUiThread} hands work to, as the phone's main looper does.
 */
public abstract class Activity extends Context {
    /** The one UI thread; a daemon, so it never holds the VM open. */
    private static final ExecutorService uiThread = Executors.newSingleThreadExecutor(work -> {
        Thread thread = new Thread(work, "UI thread");
        thread.setDaemon(true);
        return thread;
    });

    private boolean finished;

    protected void onCreate(Bundle savedInstanceState) {
    }

    protected void onDestroy() {
    }

    public final void runOnUiThread(Runnable action) {
        uiThread.execute(action);
    }

    public void finish() {
        finished = true;
    }

    public boolean isFinishing() {
        return finished;
    }

    /**
     * Not part of the Android SDK: waits until the UI thread has run everything handed to it so far, so a test
     * knows every answer has been sent before it runs the game's next frame.
     */
    public static void waitForUiThread() throws Exception {
        uiThread.submit(() -> { }).get(10, TimeUnit.SECONDS);
    }
}
