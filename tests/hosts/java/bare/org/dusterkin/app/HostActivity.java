package org.dusterkin.app;

import java.util.ArrayList;
import java.util.List;

/** A host with none of the methods the library calls: only the callbacks and the host's set-up. */
public final class HostActivity {
    static {
        System.loadLibrary("dusterkin");
    }

    private static final List<String> calls = new ArrayList<>();

    private HostActivity() {}

    public static native void finishgift(int amount);
    public static native void finishWatchView();

    public static void setSaveFolder(String folder) {}
    public static void setQuiet(boolean on) {}
    public static void setAnswer(String method, Object answer) {}
    public static void reset() { calls.clear(); }
    public static void onFrame(float seconds) {}
    public static String callLog() { return String.join("\n", calls); }

    // Names of the library's methods with other signatures: found only under the wrong one.
    public static int getCaptureImgPath(int unused) { calls.add("getCaptureImgPath(int)"); return 0; }
    public static void canPlayVideo(String unused) { calls.add("canPlayVideo(String)"); }
}
