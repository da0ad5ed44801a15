package android.content;

/**
 * Stand-in for the Android SDK's context class, so that the activity classes compile and their JNI signatures
 * (SDL's {@code getContext()} returns a {@code Context}) are those of a phone build.
 */
public abstract class Context {
}
