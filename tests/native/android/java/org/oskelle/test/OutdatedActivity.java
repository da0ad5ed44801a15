package org.oskelle.test;

import org.libsdl.app.SDLActivity;

/**
 * An activity that has fallen behind the game's native layer: most methods are gone, one answers with the wrong
 * type, and there is no callback entry point.
 */
public class OutdatedActivity extends SDLActivity {
    public int nativeIsFeatrueEnable(String name) {
        return 1;
    }

    public boolean nativeUDHasKey(String key) {
        return true;
    }
}
