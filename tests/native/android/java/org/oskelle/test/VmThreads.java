package org.oskelle.test;

/** What tests ask the VM about its threads. */
public final class VmThreads {
    private VmThreads() {
    }

    /** How many live threads the VM knows by this name, native threads attached to it included. */
    public static int countNamed(String name) {
        int count = 0;
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals(name)) {
                ++count;
            }
        }
        return count;
    }
}
