package org.libsdl.app;

import android.app.Activity;
import android.content.Context;
import android.os.Bundle;

/**
 * Stand-in for SDL's activity class of its Android project, holding only what the game's native layer touches:
 * the current activity ({@code mSingleton}, reached through {@link #getContext()} as SDL's
 * {@code SDL_AndroidGetActivity} does) and the libraries the activity loads. On a phone SDL's own class takes
 * its place; the game's activity subclasses either unchanged.
 */
public class SDLActivity extends Activity {
    /** The activity now running; replaced when Android recreates the activity, null once it is destroyed. */
    protected static SDLActivity mSingleton;

    /** The current activity, as SDL's {@code getContext()} gives it; null while there is none. */
    public static synchronized Context getContext() {
        return mSingleton;
    }

    /** The native libraries to load, in order; the last one holds {@code main}. */
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    /** The library whose {@code SDL_main} runs the game on SDL's thread. */
    protected String getMainSharedObject() {
        String[] libraries = getLibraries();
        return "lib" + libraries[libraries.length - 1] + ".so";
    }

    protected String getMainFunction() {
        return "SDL_main";
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        synchronized (SDLActivity.class) {
            mSingleton = this;
        }
    }

    @Override
    protected void onDestroy() {
        synchronized (SDLActivity.class) {
            if (mSingleton == this) {
                mSingleton = null;
            }
        }
        super.onDestroy();
    }
}
