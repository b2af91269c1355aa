// The whole menu loop on any standard input, in a private directory ("2"
// writes the calculator input there, "3" reads the calculator output placed
// there at start-up). At the end of the input run_menu must return 0, or 1
// when a build ran (the "3" here always fails), and
// standard output must be nothing but the dialogue: menus, "Done!", the two
// prompts and declination lines with values within +-180.
#include "calculator_files.h"
#include "fuzz_support.h"
#include "menu.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

static const char MENU[] = "1. Exit\n2. Build Input File\n3. Build Lookup Table\n4. Lookup Declinations\n";
static const char *const PIECES[] = {
    MENU,
    "\n\nDone!\n\n",
    "\n\nlatitude (decimal): ",
    "longitude (decimal): ",
};

// A calculator output that ends after its first point, so that "3" reads
// it and is refused at once. A whole build costs milliseconds and every "3"
// in an input would run one; the builds themselves are fuzz_build_table's.
static void put_calculator_output() {
    static const char text[] = "Date Coord-System Altitude Latitude Longitude D_deg D_min\n"
                               "2012.5 M M100 -90 -180  -72d 10m\n";
    if (!write_whole_file(CALCULATOR_OUTPUT_FILE, text, sizeof text - 1))
        fuzz_fail("setup", "cannot write the calculator output");
}

// The tool works in the current directory. Each input runs in the scratch
// directory and the fuzzer's own directory is restored afterwards, so that
// relative corpus and input paths keep working; give a run an absolute
// -artifact_prefix, or an input that crashes is saved in the scratch
// directory.
static int home_directory = -1;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    home_directory = open(".", O_RDONLY | O_DIRECTORY);
    if (home_directory < 0 || chdir(scratch_dir()) != 0)
        fuzz_fail("setup", "cannot enter the scratch directory");
    put_calculator_output();
    if (fchdir(home_directory) != 0)
        fuzz_fail("setup", "cannot return from the scratch directory");
    return 0;
}

// A declination line: "declination (approx.): %f\n\n" and then "\n\n".
static size_t declination_line(const char *p, const char *end) {
    static const char head[] = "declination (approx.): ";
    size_t n = sizeof head - 1;
    if (static_cast<size_t>(end - p) < n || std::memcmp(p, head, n) != 0)
        return 0;
    const char *q = p + n;
    std::string number;
    while (q < end && *q != '\n')
        number += *q++;
    char *stop;
    double v = std::strtod(number.c_str(), &stop);
    if (number.empty() || *stop != '\0' || !(std::fabs(v) <= 180.0))
        fuzz_fail("declination line", number.c_str());
    if (end - q < 4 || std::memcmp(q, "\n\n\n\n", 4) != 0)
        fuzz_fail("declination line", "not followed by its line ends");
    return static_cast<size_t>(q + 4 - p);
}

static void check_output(const char *text, size_t size) {
    if (size < sizeof MENU - 1 || std::memcmp(text, MENU, sizeof MENU - 1) != 0)
        fuzz_fail("output", "does not start with the menu");
    const char *p = text, *end = text + size;
    while (p < end) {
        size_t n = 0;
        for (const char *piece : PIECES) {
            size_t len = std::strlen(piece);
            if (static_cast<size_t>(end - p) >= len && std::memcmp(p, piece, len) == 0) {
                n = len;
                break;
            }
        }
        if (n == 0)
            n = declination_line(p, end);
        if (n == 0)
            fuzz_fail("output holds something besides the dialogue",
                      std::string(p, static_cast<size_t>(end - p < 80 ? end - p : 80)).c_str());
        p += n;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (chdir(scratch_dir()) != 0)
        fuzz_fail("setup", "cannot enter the scratch directory");
    // fmemopen refuses an empty buffer; an empty input is /dev/null.
    FILE *in = size > 0 ? fmemopen(const_cast<uint8_t *>(data), size, "r") : std::fopen("/dev/null", "r");
    char *text = nullptr;
    size_t text_size = 0;
    FILE *out = open_memstream(&text, &text_size);
    if (in == nullptr || out == nullptr)
        fuzz_fail("setup", "cannot open the streams");
    int status = run_menu(in, out);
    std::fclose(in);
    std::fclose(out);
    bool built =
        size > 0 && (std::memchr(data, '2', size) != nullptr || std::memchr(data, '3', size) != nullptr);
    if (status != 0 && !(status == 1 && built))
        fuzz_fail("run_menu", "did not return 0, nor 1 after a build");
    check_output(text, text_size);
    std::free(text);
    if (fchdir(home_directory) != 0)
        fuzz_fail("setup", "cannot return from the scratch directory");
    return 0;
}
