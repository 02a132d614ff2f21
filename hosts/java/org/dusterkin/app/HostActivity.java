package org.dusterkin.app;

import java.io.File;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The host of the game library on the JDK: the static methods the library calls, answered as a
 * device with no advertisement network would, and the two callbacks into the library.
 *
 * Advertisements, sharing, rating, e-mail, the parents' mail and the photo library are only logged.
 * A reward video can be played whenever none plays; it lasts {@link #VIDEO_SECONDS} seconds of game
 * time and then calls {@link #finishWatchView()}. The capture path is "capture.jpg" in the save folder
 * (none while no save folder is set).
 *
 * Every call is kept in a call log ("showOptAD(1,2,3,4)", "sendEmail(\"hi\")"). The library calls
 * these methods on its game thread only; the log and the answers are not guarded for other threads.
 */
public final class HostActivity {
    static {
        System.loadLibrary("dusterkin");
    }

    public static final float VIDEO_SECONDS = 3.0f;

    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Object> answers = new HashMap<>();
    private static String saveFolder;
    private static float videoLeft;
    private static boolean videoPlaying;
    private static boolean quiet;

    private HostActivity() {}

    // --- callbacks into the library (queued for the game thread's next frame) ---

    /** An offer-wall reward of {@code amount} coins. */
    public static native void finishgift(int amount);

    /** The reward video started by {@link #playRewardVideo()} has been watched. */
    public static native void finishWatchView();

    // --- the host's own set-up ---

    /** The folder the game saves in; the capture path lies in it. */
    public static void setSaveFolder(String folder) {
        saveFolder = folder;
    }

    /** Without log lines on stderr (the call log is kept either way). */
    public static void setQuiet(boolean on) {
        quiet = on;
    }

    /**
     * Replaces the answer of a method: a Boolean for the "()Z" methods, a String or null for
     * getCaptureImgPath; a RuntimeException is thrown by the method instead.
     */
    public static void setAnswer(String method, Object answer) {
        answers.put(method, answer);
    }

    /** Forgets the replaced answers, the call log and a playing reward video. */
    public static void reset() {
        answers.clear();
        calls.clear();
        videoPlaying = false;
        videoLeft = 0;
    }

    /** The calls so far, one a line. */
    public static String callLog() {
        return String.join("\n", calls);
    }

    /** One game frame of {@code seconds} has passed. */
    public static void onFrame(float seconds) {
        if (!videoPlaying) return;
        videoLeft -= seconds;
        if (videoLeft <= 0) {
            videoPlaying = false;
            log("reward video watched");
            finishWatchView();
        }
    }

    // --- what the library calls ---

    public static void showBannerAD() { note("showBannerAD()", "no advertisement network"); }
    public static void hideBannerAD() { note("hideBannerAD()", "no advertisement network"); }
    public static void share() { note("share()", "a phone would open its sharing"); }
    public static void comment() { note("comment()", "a phone would open the store's rating page"); }
    public static void sendEmail(String text) { note("sendEmail(" + quote(text) + ")", "a phone would compose this e-mail"); }

    public static String getCaptureImgPath() {
        record("getCaptureImgPath()");
        if (answers.containsKey("getCaptureImgPath")) return (String) answer("getCaptureImgPath");
        if (saveFolder == null || saveFolder.isEmpty()) return null;
        return new File(saveFolder, "capture.jpg").getAbsolutePath();
    }

    public static void showPopAD() { note("showPopAD()", "no advertisement network"); }
    public static void ExitAD() { note("ExitAD()", "no advertisement network"); }
    public static void flushCameraEnviroment(String path) {
        note("flushCameraEnviroment(" + quote(path) + ")", "a phone would add this picture to its photo library");
    }
    public static boolean canShowOptAD() { return query("canShowOptAD", false); }
    public static void showOptAD(int x, int y, int width, int height) {
        note("showOptAD(" + x + "," + y + "," + width + "," + height + ")", "no advertisement network");
    }
    public static void hideOptAD() { note("hideOptAD()", "no advertisement network"); }
    public static void showParentsMail() { note("showParentsMail()", "a phone would open the parents' mail page"); }

    public static void playRewardVideo() {
        record("playRewardVideo()");
        if (videoPlaying) {
            log("playRewardVideo(): a reward video is already playing");
            return;
        }
        videoPlaying = true;
        videoLeft = VIDEO_SECONDS;
        log("playRewardVideo(): reward video playing for " + VIDEO_SECONDS + " s");
    }

    public static boolean canPlayVideo() { return query("canPlayVideo", !videoPlaying); }
    public static boolean isNativeLoaded() { return query("isNativeLoaded", false); }
    public static void showNativeAdForLoading() { note("showNativeAdForLoading()", "no advertisement network"); }
    public static void hideNativeAd() { note("hideNativeAd()", "no advertisement network"); }
    public static void showNativeAdWithRect(int x, int y, int width, int height, int kind) {
        note("showNativeAdWithRect(" + x + "," + y + "," + width + "," + height + "," + kind + ")",
             "no advertisement network");
    }
    public static boolean isDevAdSwitch() { return query("isDevAdSwitch", false); }
    public static void devAdClick() { note("devAdClick()", "no developer advertisement"); }
    public static boolean isNativeWithPop() { return query("isNativeWithPop", false); }
    public static void censusEventTimes(String name) { note("censusEventTimes(" + quote(name) + ")", "analytics event counted"); }
    public static void showOnLoadAds() { note("showOnLoadAds()", "no advertisement network"); }
    public static void showNativeAd() { note("showNativeAd()", "no advertisement network"); }
    public static boolean isNetworkAvailable() { return query("isNetworkAvailable", false); }
    public static boolean canGoolge() { return query("canGoolge", false); }

    // --- helpers ---

    private static void record(String call) {
        calls.add(call);
        Object a = answers.get(call.substring(0, call.indexOf('(')));
        if (a instanceof RuntimeException) throw (RuntimeException) a;
    }

    private static void note(String call, String what) {
        record(call);
        log(call + ": " + what);
    }

    private static boolean query(String method, boolean otherwise) {
        record(method + "()");
        Object a = answer(method);
        return a instanceof Boolean ? (Boolean) a : otherwise;
    }

    private static Object answer(String method) {
        return answers.get(method);
    }

    private static String quote(String s) {
        return s == null ? "null" : "\"" + s + "\"";
    }

    private static void log(String line) {
        if (!quiet) System.err.println("java host: " + line);
    }
}
