// Kavro example: Java with comments, strings, numbers and keywords.
package example;

import java.util.ArrayList;
import java.util.List;

/**
 * A small class that collects numbers.
 */
public final class Example {
    private static final int LIMIT = 100;

    public static void main(String[] args) {
        List<Integer> found = new ArrayList<>();
        for (int i = 0; i < LIMIT; i++) {
            if (i % 7 == 0 && i > 0) {
                found.add(i);
            }
        }
        System.out.println("Found " + found.size() + " numbers: \"" + found + "\"");
    }
}
