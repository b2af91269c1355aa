// table_lookup as scripts and people use it, and the road to a device: the
// header make_table writes compiles warning-clean as C99 and C++ on the
// host (and for the devices whose compilers are here), and a C program
// built on it answers exactly as table_lookup does from the six files.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";

run_result table_lookup(const std::string &dir, const std::string &args, const std::string &input = "") {
    return run_program(dir, TABLE_LOOKUP_PROGRAM, input, args);
}

run_result shell(const std::string &dir, const std::string &command) {
    return run_program(dir, "/bin/sh", "", "-c '" + command + "'");
}

// Points over the whole grid, its edges, poles and wrapped longitudes.
std::string points() {
    std::string text = "90 180\n-90 -180\n0 0\n45.5 -122.7\n-47.5 200\n89.99 -179.99\n-60 540\n";
    for (int i = 0; i < 500; i++) {
        char line[64];
        std::snprintf(line, sizeof line, "%.3f %.3f\n", -90.0 + 180.0 * ((i * 7919) % 1000) / 999.0,
                      -180.0 + 360.0 * ((i * 104729) % 997) / 996.0);
        text += line;
    }
    return text;
}

TEST(TableLookup, PackedHeaderAnswersAsTheSixFiles) {
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2026.97 --c-header today.h --packed");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2026.97 --out six");
    ASSERT_EQ(r.status, 0) << r.err;

    write_file(dir + "/table.h", "#include \"today.h\"\n#define TABLE_NAME decl_table_today\n");
    std::string flags = std::string("-Wall -Wextra -Wpedantic -Werror -I. -I") + INCLUDE_DIR + " " + CALLER_DIR;
    r = shell(dir, std::string(HOST_C_COMPILER) + " -std=c99 " + flags + "/header_caller.c " +
                       CORE_LIBRARY + " " + HOST_LINK_FLAGS + " -lstdc++ -lm -o caller_c");
    ASSERT_EQ(r.status, 0) << r.err;
    r = shell(dir, std::string(HOST_CXX_COMPILER) + " -std=c++11 -x c++ " + flags + "/header_caller.c -x none " +
                       CORE_LIBRARY + " " + HOST_LINK_FLAGS + " -lm -o caller_cxx");
    ASSERT_EQ(r.status, 0) << r.err;

    std::string in = points();
    run_result expected = table_lookup(dir, "--table six", in);
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const char *caller : {"caller_c", "caller_cxx"}) {
        run_result got = run_program(dir, dir + "/" + caller, in);
        EXPECT_EQ(got.status, 0) << caller;
        EXPECT_EQ(got.out, expected.out) << caller;
    }
    run_result from_header = table_lookup(dir, "--header today.h", in);
    EXPECT_EQ(from_header.out, expected.out);
}

TEST(TableLookup, HeaderCompilesForTheDevices) {
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2026.97 --c-header packed.h --packed --name here");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 + " --date 2026.97 --c-header compressed.h --name here");
    ASSERT_EQ(r.status, 0) << r.err;
    struct target {
        const char *compiler, *flags;
    } targets[] = {
        {HOST_C_COMPILER, ""},
        {AVR_GCC, "-mmcu=atmega2560 -Os"},
        {ARM_NONE_EABI_GCC, "-mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16 -Os"},
    };
    int compiled = 0;
    for (const target &t : targets) {
        if (std::string(t.compiler).empty())
            continue;
        for (const char *header : {"packed.h", "compressed.h"})
            for (const char *language : {"-x c -std=c99", "-x c++ -std=c++11"}) {
                write_file(dir + "/table.h", std::string("#include \"") + header + "\"\n#define TABLE_NAME here\n");
                std::string command = std::string(t.compiler) + " " + t.flags + " " + language +
                                      " -Wall -Wextra -Wpedantic -Werror -I. -I" + INCLUDE_DIR + " -c " +
                                      CALLER_DIR + "/header_on_device.c -o device.o";
                run_result c = shell(dir, command);
                EXPECT_EQ(c.status, 0) << command << "\n" << c.err;
                ++compiled;
            }
    }
    EXPECT_GE(compiled, 4);
}

TEST(TableLookup, Dialogue) {
    std::string dir = make_temp_dir();
    struct call {
        const char *args;
        const char *input;
        int status;
        const char *out;  // exactly, or null when only its start matters
        const char *err;  // a part of standard error ("" for none at all)
    } cases[] = {
        {"0 0", "", 0, "-5.000000\n", ""},
        {"45.5 -122.7", "", 0, "15.693999\n", ""},
        {"-47.5 200", "", 0, nullptr, ""},
        {"", "0 0\n45.5 -122.7\r\n", 0, "0 0 -5.000000\n45.5 -122.7 15.693999\n", ""},
        {"", "0 0\nnorth 5\n95 0\n\n1 2 3\n45.5 -122.7\n", 1, "0 0 -5.000000\n45.5 -122.7 15.693999\n",
         "line 2: expected \"LAT LON\""},
        {"", "95 0\n", 1, "", "line 1: latitude outside -90..90"},
        {"", "0 nan\n", 1, "", "line 1: expected"},
        {"--which", "", 0, "built-in table (WMM2010 at 2012.5, compressed)\n", ""},
        {"--help", "", 0, nullptr, ""},
        {"--version", "", 0, nullptr, ""},
        {"95 0", "", 2, "", "latitude outside -90..90"},
        {"north 0", "", 2, "", "expected LAT LON"},
        {"1", "", 2, "", "usage"},
        {"1 2 3", "", 2, "", "usage"},
        {"--which 1 2", "", 2, "", "usage"},
        {"--colour red", "", 2, "", "usage"},
        {"--table", "", 2, "", "usage"},
        {"--table a --header b 0 0", "", 2, "", "usage"},
        {"--table missing 0 0", "", 1, "", "missing"},
        {"--header missing.h 0 0", "", 1, "", "missing.h"},
    };
    for (const call &c : cases) {
        SCOPED_TRACE(c.args);
        SCOPED_TRACE(c.input);
        run_result r = table_lookup(dir, c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        if (c.out != nullptr)
            EXPECT_EQ(r.out, c.out);
        else
            EXPECT_FALSE(r.out.empty());
        if (*c.err == '\0')
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // One message for each bad line.
    run_result r = table_lookup(dir, "", "x\n95 0\n\n1 2 3\n");
    int messages = 0;
    for (char ch : r.err)
        messages += ch == '\n';
    EXPECT_EQ(messages, 4) << r.err;
    EXPECT_NE(table_lookup(dir, "--help").out.find("--header FILE"), std::string::npos);
}

}  // namespace
