package android.os;

/** Stand-in for the Android SDK's saved-state bundle handed to {@code Activity.onCreate}. */
public final class Bundle {
}
