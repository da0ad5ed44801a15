package org.oskelle.game;

import org.libsdl.app.SDLActivity;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The game's activity as its native layer sees it: one public method for each native call, of the name and
 * argument types the layer looks up, and {@link #sendToGame} for every answer. This stand-in serves the calls
 * the way the phone's services do (answers come later, from the UI thread) and records each call, so the game's
 * native layer can be run against a real Java VM on a desktop. The phone build's activity keeps these members
 * and puts the advert, analytics, sharing and leaderboard services behind them.
 */
public class OskelleActivity extends SDLActivity {
    /** Hands a callback to the game; registered by the game's native layer. Any thread. */
    public static native void sendToGame(String callback, String text);

    /** A text with a character outside the basic plane, Chinese characters and a NUL, to check text passing. */
    public static final String SAMPLE_TEXT = "Share \uD83D\uDE00 \u6F22\u5B57 \0 end";

    // ---- how the stand-in answers; set by tests

    private static final Map<String, Boolean> features = new ConcurrentHashMap<>();
    private static final Set<String> readyPlacements = ConcurrentHashMap.newKeySet();
    private static volatile int uninstallCount;
    /** The result of every coin request; "yes" rewards. */
    private static volatile String coinResult = "yes";
    /** Method name to the message of the exception it throws. */
    private static final Map<String, String> failures = new ConcurrentHashMap<>();

    // ---- what the stand-in saw

    private static final List<String> calls = new ArrayList<>();
    private static final List<String> callThreads = new ArrayList<>();
    private static volatile String lastText;

    /** The phone keeps these in its shared preferences, which outlive a recreated activity. */
    private static final Map<String, Integer> integers = new HashMap<>();

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    // ---- the native calls

    public boolean nativeIsFeatrueEnable(String name) {
        record("nativeIsFeatrueEnable", name);
        return features.getOrDefault(name, false);
    }

    public boolean nativeIsPlacementReady(String placement) {
        record("nativeIsPlacementReady", placement);
        return readyPlacements.contains(placement);
    }

    public void showPolicy(String text) {
        record("showPolicy", text);
        runOnUiThread(() -> sendToGame("onNativePolicyDidAgree", ""));
    }

    public void initializeSDK() {
        record("initializeSDK");
    }

    public void nativeShowMyBanner() {
        record("nativeShowMyBanner");
    }

    public void displayInterstitial(int type) {
        record("displayInterstitial", Integer.toString(type));
        runOnUiThread(() -> {
            sendToGame("onNativeInterstialDidOpen", "");
            sendToGame("onNativeInterstialDidClose", "");
        });
    }

    public void nativeAnalyticsLogEvent(String code) {
        record("nativeAnalyticsLogEvent", code);
    }

    public void more() {
        record("more");
    }

    public void nativeShowLeaderboard() {
        record("nativeShowLeaderboard");
    }

    public void nativeShareContent(String code) {
        record("nativeShareContent", code);
    }

    public int nativeGetUninstallCounts() {
        record("nativeGetUninstallCounts");
        return uninstallCount;
    }

    public void nativeUDSetIntegerForKey(String key, int value) {
        record("nativeUDSetIntegerForKey", key, Integer.toString(value));
        synchronized (integers) {
            integers.put(key, value);
        }
    }

    public int nativeUDGetIntegerForKey(String key) {
        record("nativeUDGetIntegerForKey", key);
        synchronized (integers) {
            return integers.getOrDefault(key, 0);
        }
    }

    public boolean nativeUDHasKey(String key) {
        record("nativeUDHasKey", key);
        synchronized (integers) {
            return integers.containsKey(key);
        }
    }

    public void nativeAskForGetCoin(String code) {
        record("nativeAskForGetCoin", code);
        answerCoin("onNativeGetCoinDidClose", code);
    }

    public void nativeAskForUseCoin(String code) {
        record("nativeAskForUseCoin", code);
        answerCoin("onNativeUseCoinDidClose", code);
    }

    public void NativeShowMessage(String message) {
        record("NativeShowMessage", message);
    }

    /** A coin request plays a rewarded video, then answers with the request's placement and the result. */
    private void answerCoin(String callback, String code) {
        String placement = code.split(";", -1)[0];
        String result = coinResult;
        runOnUiThread(() -> {
            sendToGame("onNativeRewardDidOpen", "");
            sendToGame("onNativeRewardDidClose", "");
            sendToGame(callback, placement + ";" + result);
        });
    }

    private static void record(String method, String... arguments) {
        synchronized (calls) {
            calls.add(method + "(" + String.join(", ", arguments) + ")");
            callThreads.add(Thread.currentThread().getName());
            lastText = arguments.length > 0 ? arguments[0] : null;
        }
        String failure = failures.get(method);
        if (failure != null) {
            throw new IllegalStateException(failure);
        }
    }

    // ---- for tests

    /** Every call as "method(argument, argument)", in order. */
    public static String[] calls() {
        synchronized (calls) {
            return calls.toArray(new String[0]);
        }
    }

    /** The name of the thread each call came on, in order. */
    public static String[] callThreads() {
        synchronized (calls) {
            return callThreads.toArray(new String[0]);
        }
    }

    /** Forgets the calls, the stored integers, the failures and the answers set. */
    public static void reset() {
        synchronized (calls) {
            calls.clear();
            callThreads.clear();
            lastText = null;
        }
        synchronized (integers) {
            integers.clear();
        }
        failures.clear();
        features.clear();
        readyPlacements.clear();
        uninstallCount = 0;
        coinResult = "yes";
    }

    public static void setFeature(String name, boolean on) {
        features.put(name, on);
    }

    public static void setPlacementReady(String placement) {
        readyPlacements.add(placement);
    }

    public static void setUninstallCount(int count) {
        uninstallCount = count;
    }

    public static void setCoinResult(String result) {
        coinResult = result;
    }

    /** Makes the method throw an IllegalStateException with this message after recording its call. */
    public static void failOn(String method, String message) {
        failures.put(method, message);
    }

    /** Whether the first text argument of the last call was exactly {@link #SAMPLE_TEXT}. */
    public static boolean lastTextIsSample() {
        return SAMPLE_TEXT.equals(lastText);
    }

    /** Sends a callback from a new Java thread, as an advert SDK's own thread does, and waits for it. */
    public static void sendFromOtherThread(String callback, String text) throws InterruptedException {
        Thread sdk = new Thread(() -> sendToGame(callback, text), "SDK thread");
        sdk.start();
        sdk.join();
    }
}
