package org.dusterkin.app;

/**
 * Plays the game headless on a player script with {@link HostActivity} as its host:
 * {@code java -Djava.library.path=DIR -cp dusterkin-host.jar org.dusterkin.app.Main --script FILE ...}
 * takes the options of the headless player and exits with its status.
 */
public final class Main {
    static {
        System.loadLibrary("dusterkin");
    }

    private Main() {}

    /** Runs the player on the game thread (this one); returns its exit status. */
    private static native int play(String[] args);

    public static void main(String[] args) {
        int status = play(args);
        System.out.flush();
        System.exit(status);
    }
}
