// make_table --c-header: one file, replaced whole, and its refusals;
// --c-source beside it: a header any number of files include and the one
// source that defines the table.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2010 = std::string(DATA_DIR) + "/WMM2010.COF";

// Puts a fixed model and date in front of the arguments, so a case lists only the options it
// varies and cannot be refused for want of either one.
run_result make_table(const std::string &dir, const std::string &args) {
    return run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2010 + " --date 2012.5 " + args);
}

TEST(MakeTableHeader, WritesOnlyTheHeaderAndReplacesItWhole) {
    std::string dir = make_temp_dir();
    // The old content is there to be lost: had the tool appended to it, the text read below would
    // begin with "old" and not with the table's comment.
    write_file(dir + "/table.h", "old\n");
    run_result r = make_table(dir, "--c-header table.h --name my_table --packed");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Compares the whole listing, so a temporary file left behind or a stray directory fails here
    // as well as a missing header.
    EXPECT_EQ(list_dir(dir), std::vector<std::string>{"table.h"});
    std::string text = read_file(dir + "/table.h");
    EXPECT_EQ(text.substr(0, 13), "/* my_table: ");
    EXPECT_NE(text.find("static const struct decl_table my_table DECL_FLASH"), std::string::npos);
    EXPECT_EQ(r.out.substr(0, 17), "table.h: packed, ");

    // A refused run leaves the header as it was.
    r = make_table(dir, "--c-header table.h --name 2nd");
    // The name starts with a digit, which no C identifier may. The text compared next was read
    // after the successful run, so even a rewrite with another comment line would show.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file(dir + "/table.h"), text);
}

// Wraps the command in single quotes, so the command itself must hold none; double quotes and &&
// pass through. In a chain of && the status is that of the first step that fails, and 0 means that
// every step ran and succeeded.
run_result shell(const std::string &dir, const std::string &command) {
    return run_program(dir, "/bin/sh", "", "-c '" + command + "'");
}

// -Werror turns a warning into a failed compile, which is how the tests see it: they look at the
// exit status and print the compiler's text only on failure.
const char *const WARNINGS = " -Wall -Wextra -Wpedantic -Werror";
// The extra flag is for C++ alone here: it reports a literal 0 used as a null pointer, which the C
// compiles in these tests are left to accept.
const char *const CXX_WARNINGS = " -Wall -Wextra -Wpedantic -Wzero-as-null-pointer-constant -Werror";

// The header declares, the source defines: two translation units (one of
// them C++ in turn) share one table, at one address, in C99 and C++, and
// every file compiles warning-clean for each device compiler here.
TEST(MakeTableHeader, ASourceDefinesTheTableTwoFilesShare) {
    struct pair {
        const char *args;
    } const pairs[] = {
        {"--date 2026.97 --packed"},
        {"--date 2025.0 --rates"},
        {"--date 2026.97 --packed --error-bounds"},
    };
    std::string missing;  // the devices no compiler here compiles for
    for (const pair &p : pairs) {
        SCOPED_TRACE(p.args);
        std::string dir = make_temp_dir();
        run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + std::string(DATA_DIR) + "/WMM2025.COF " + p.args +
                                       " --c-header shared.h --c-source shared.c --name here");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(list_dir(dir), (std::vector<std::string>{"shared.c", "shared.h"}));
        std::string header = read_file(dir + "/shared.h");
        EXPECT_NE(header.find("extern const struct decl_table here DECL_FLASH;"), std::string::npos);
        EXPECT_EQ(header.find("static const"), std::string::npos) << "the header defines nothing";
        EXPECT_NE(read_file(dir + "/shared.c").find("#include \"shared.h\"\n"), std::string::npos);
        // The comment says the slowest call and its stack on each target.
        for (const char *target : {"ATmega2560 ", "Cortex-M4F ", "Cortex-M0 "})
            EXPECT_NE(header.find(target), std::string::npos) << target;
        write_file(dir + "/table.h", "#include \"shared.h\"\n#define TABLE_NAME here\n");

        std::string include = std::string(" -I. -I") + INCLUDE_DIR;
        std::string c = std::string(HOST_C_COMPILER) + " -x c -std=c99" + WARNINGS + include;
        std::string cxx = std::string(HOST_CXX_COMPILER) + " -x c++ -std=c++11" + CXX_WARNINGS + include;
        for (const std::string &other : {c, cxx}) {
            std::string command = c + " -c " + CALLER_DIR + "/shared_table_main.c -o main.o && " + other +
                                  " -c " + CALLER_DIR + "/shared_table_other.c -o other.o && " + other +
                                  " -c shared.c -o shared.o && " + HOST_CXX_COMPILER +
                                  " main.o other.o shared.o " + CORE_LIBRARY + " -lm " + HOST_LINK_FLAGS +
                                  " -o shared && ./shared";
            run_result run = shell(dir, command);
            EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
            EXPECT_EQ(run.out, "14.6\n") << command;
        }

        struct target {
            const char *name, *compiler, *flags;
        } const devices[] = {
            {"the ATmega2560 (avr-gcc)", AVR_GCC, " -mmcu=atmega2560 -Os"},
            {"the Cortex-M4F (arm-none-eabi-gcc)", ARM_NONE_EABI_GCC,
             " -mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16 -Os"},
        };
        for (const target &t : devices) {
            if (std::string(t.compiler).empty()) {
                if (missing.find(t.name) == std::string::npos)
                    missing += missing.empty() ? t.name : std::string(" and ") + t.name;
                continue;
            }
            for (const char *language : {" -x c -std=c99", " -x c++ -std=c++11"}) {
                std::string compile = std::string(t.compiler) + t.flags + language +
                                      (language[5] == '+' ? CXX_WARNINGS : WARNINGS) + include;
                std::string command = compile + " -c shared.c -o shared.o && " + compile + " -c " +
                                      CALLER_DIR + "/shared_table_other.c -o other.o";
                run_result run = shell(dir, command);
                EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
            }
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << "compiled for the host; not for " << missing << ": no compiler for it here";
}

// A header of every shape of design compiles warning-clean as C99 and C++:
// rows of one section (a 30-degree grid of 13 columns) leave no section
// offsets, rows held whole none either.
TEST(MakeTableHeader, EveryShapeOfDesignCompiles) {
    // A row has 360 / step + 1 columns, as both ends of the circle are stored: 13 at 30 degrees,
    // 61 at 6 and 21 at 18.
    const char *const designs[] = {
        "--grid-step 30 --node-step 0.25",
        "--grid-step 30 --node-step 0.25 --differences",
        "--grid-step 6 --node-step 0.5 --differences --whole-rows",
        "--grid-step 18 --differences",
    };
    std::string dir = make_temp_dir();
    // Returning the table's address counts as a use of it; a static table that nothing uses could
    // draw an unused-variable warning, which -Werror would turn into a failure.
    write_file(dir + "/caller.c", "#include \"declination.h\"\n#include \"h.h\"\n"
                                  "const struct decl_table *caller_table(void);\n"
                                  "const struct decl_table *caller_table(void) { return &t; }\n");
    for (const char *design : designs) {
        SCOPED_TRACE(design);
        run_result r = make_table(dir, std::string("--c-header h.h --name t ") + design);
        ASSERT_EQ(r.status, 0) << r.err;
        // With -fsyntax-only the compiler checks and warns but writes no object, so the shared
        // directory gains nothing between designs.
        std::string flags =
            std::string(" -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I. -I") + INCLUDE_DIR;
        for (const std::string &compile :
             {std::string(HOST_C_COMPILER) + " -std=c99" + flags + " caller.c",
              std::string(HOST_CXX_COMPILER) + " -std=c++11 -x c++" + CXX_WARNINGS + " -fsyntax-only -I. -I" +
                  INCLUDE_DIR + " caller.c"}) {
            run_result c = shell(dir, compile);
            EXPECT_EQ(c.status, 0) << compile << "\n" << c.err;
        }
        // Without this, a run that succeeded but wrote nothing would go unnoticed, as the compile
        // would pick up the header of the design before.
        std::remove((dir + "/h.h").c_str());
    }
}

// A budget counts every byte a header puts in the ATmega2560's flash:
// its arrays, its structs, and the rates and error bounds it carries.
// The source of each pair, compiled for the device, holds exactly the
// flash make_table states, and no more than the budget.
TEST(MakeTableHeader, ABudgetHoldsEveryByteOfTheDevicesFlash) {
    if (std::string(AVR_GCC).empty())
        GTEST_SKIP() << "avr-gcc is not installed: the headers are not compiled for the ATmega2560";
    std::string size_tool = AVR_GCC;
    size_tool.replace(size_tool.rfind("gcc"), 3, "size");
    std::string arm_size_tool = ARM_NONE_EABI_GCC;
    if (!arm_size_tool.empty())
        arm_size_tool.replace(arm_size_tool.rfind("gcc"), 3, "size");
    // On ARM the flash stated is a bound: every array rounded up to a word.
    struct budget {
        int bytes;
        const char *args;
        bool arm;
    } const budgets[] = {
        {1100, "", false},
        {2048, "", false},
        {2900, " --rates --rate-grid-step 10", false},
        {2048, " --error-bounds", false},
        {2048, " --target cortex-m4f --error-bounds", true},
        {512, "", false},
        {512, " --rates", false},
    };
    for (const budget &b : budgets) {
        SCOPED_TRACE(b.args);
        if (b.arm && arm_size_tool.empty()) {
            std::printf("arm-none-eabi-gcc is not installed: %s not compiled for the Cortex-M4F\n", b.args);
            continue;
        }
        std::string dir = make_temp_dir();
        run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + std::string(DATA_DIR) + "/WMM2025.COF --date 2026.97 --budget " +
                                       std::to_string(b.bytes) + b.args +
                                       " --c-header t.h --c-source t.c --name t");
        ASSERT_EQ(r.status, 0) << r.err;
        size_t at = r.out.find(" in flash;");
        ASSERT_NE(at, std::string::npos) << r.out;
        int stated = std::stoi(r.out.substr(r.out.rfind(' ', at - 1) + 1));
        std::string command =
            b.arm ? std::string(ARM_NONE_EABI_GCC) + " -mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16"
                  : std::string(AVR_GCC) + " -mmcu=atmega2560";
        command += std::string(" -Os -std=c99 -I. -I") + INCLUDE_DIR + " -c t.c -o t.o && " +
                   (b.arm ? arm_size_tool : size_tool) + " -A t.o";
        run_result sizes = shell(dir, command);
        ASSERT_EQ(sizes.status, 0) << command << "\n" << sizes.err;
        const std::string name = b.arm ? ".rodata" : ".progmem.gcc_declination";
        size_t section = sizes.out.find(name + " ");
        ASSERT_NE(section, std::string::npos) << sizes.out;
        int flash = std::stoi(sizes.out.substr(sizes.out.find_first_of("0123456789", section + name.size())));
        if (b.arm)
            EXPECT_LE(flash, stated) << sizes.out;
        else
            EXPECT_EQ(flash, stated) << sizes.out;
        EXPECT_LE(stated, b.bytes);
    }
}

TEST(MakeTableHeader, Refusals) {
    struct refusal {
        const char *args;
        int status;
        const char *message;
    } cases[] = {
        {"--c-header h.h --name 9lives", 2, "--name 9lives: not a C identifier"},
        {"--c-header h.h --name int", 2, "--name int: a keyword of C or C++"},
        {"--c-header h.h --name with-dash", 2, "not a C identifier"},
        {"--c-header h.h --name", 2, "--name: NAME missing"},
        {"--out o --packed", 2, "go with --c-header"},
        {"--out o --name t", 2, "go with --c-header"},
        {"--packed", 2, "--out DIR, --c-header FILE or both expected"},
        {"--c-header no/such/dir/h.h", 1, "no/such/dir/h.h: cannot write"},
        {"--out o --c-source t.c", 2, "go with --c-header"},
        {"--c-header t.h --c-source t.h", 2, "--c-source t.h: the header's own path"},
        {"--c-header a,b.h --c-source t.c", 2, "the source includes it by its file name"},
        {"--c-header h.h --c-source no/such/dir/t.c", 1, "no/such/dir/t.c: cannot write"},
        {"--c-header h.h --grid-step 7", 2, "--grid-step 7: a whole number of degrees that divides 90"},
        {"--c-header h.h --grid-step 12", 2, "--grid-step 12: "},
        {"--c-header h.h --grid-step 4", 2, "--grid-step 4: "},
        {"--c-header h.h --grid-step 6x", 2, "--grid-step 6x: "},
        {"--c-header h.h --node-step 0.3", 2, "--node-step 0.3: 1 degrees, its half or its quarter"},
        {"--c-header h.h --quantity total --node-step 2.5 --grid-step 6", 2, "--packed holds"},
        {"--out o --fit", 2, "alone"},
        {"--c-header h.h --differences --packed", 2, "two forms"},
        {"--c-header h.h --budget 90", 1,
         "--budget 90: no design fits; the smallest is the model form to degree 1"},
        {"--c-header h.h --form model --degree 13", 1, "--form model: degree 13: the model WMM-2010 goes to degree 12"},
        {"--c-header h.h --form model --coefficient-step 0.00001", 1, "--form model: "},
        {"--c-header h.h --form model --degree 0", 2, "--degree 0: a whole number from 1 to 13 expected"},
        {"--c-header h.h --form model --degree 12.5", 2, "--degree 12.5: a whole number from 1 to 13"},
        {"--c-header h.h --form model --coefficient-step -1", 2, "--coefficient-step -1: nT above 0"},
        {"--c-header h.h --form packed", 2, "--form packed: model expected"},
        {"--c-header h.h --form model --packed", 2, "--form model makes a header (--c-header) of the model itself"},
        {"--c-header h.h --form model --rates", 2, "--secular-variation carries it over the years"},
        {"--out o --form model", 2, "--form model makes a header (--c-header) of the model itself"},
        {"--c-header h.h --form model --budget 512", 2, "--budget chooses the form: not with --form"},
        {"--c-header h.h --degree 9", 2, "--degree, --coefficient-step and --secular-variation go with --form model"},
        {"--c-header h.h --accuracy 0.001", 1,
         "--accuracy 0.001: no design reaches it; the most accurate is the"},
        {"--c-header h.h --budget 2048 --grid-step 6", 2, "--budget chooses the design"},
        {"--c-header h.h --budget 2048 --cycles 2000", 1,
         "--cycles 2000: no design is within it on the ATmega2560; the fastest is the "},
        {"--c-header h.h --budget 2048 --target cortex-m3", 2,
         "--target cortex-m3: atmega2560, cortex-m4f or cortex-m0 expected"},
        {"--c-header h.h --budget 2048 --cycles 5k", 2, "--cycles 5k: a whole number above 0 expected"},
        {"--c-header h.h --cycles 5000", 2, "--target and --cycles go with --budget or --accuracy"},
        {"--c-header h.h --accuracy 0.2 --packed", 2, "--accuracy chooses the design"},
        {"--c-header h.h --budget 2k", 2, "--budget 2k: a number above 0 expected"},
        {"--c-header h.h --budget 2048 --accuracy 0.2", 2, "one of them"},
        {"--out o --budget 2048", 2, "--budget makes a header (--c-header) alone"},
        {"--c-header h.h --budget 2048 --quantity total", 2, "short of --quantity total"},
        {"--c-header h.h --differences --quantity horizontal", 2, "--differences holds nodes within +-2047"},
        {"--out o --c-header h.h --grid-step 6", 2, "alone"},
        {"--c-header h.h --fit --reference-nodes nodes.txt", 2, "alone"},
        {"--c-header h.h --rate-grid-step 10", 2, "--rate-grid-step goes with --rates"},
        {"--c-header h.h --rates --rate-grid-step 7", 2, "--rate-grid-step 7: a whole number of degrees"},
        {"--c-header h.h --rates --grid-step 6 --rate-grid-step 10", 2,
         "--rate-grid-step 10: a multiple of the table's grid step, 6, expected"},
        {"--out o --c-header h.h --rates --rate-grid-step 10", 2, "alone"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.args);
        std::string dir = make_temp_dir();
        run_result r = make_table(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(list_dir(dir).empty());
    }
}

// Hard names: each is refused with a reason, or its header (with rates,
// so that NAME_rates is defined too) compiles warning-clean as C99 and as
// C++ in a source that includes the C library's common headers.
TEST(MakeTableHeader, EveryNameTakenCompiles) {
    // Keywords are refused by every standard, not just the two compiled here: requires, co_await
    // and char8_t became keywords only in C++20. Names of the library's own interface and reserved
    // forms such as x__y are refused too.
    const char *const refused[] = {
        "declination", "DECLINATION", "Declination", "decl_lookup",
        "decl_table",  "DECL_OK",     "DECL_FLASH",  "decl_builtin_table",
        "Decl_x",      "int16_t",     "uint8_t",     "size_t",
        "NULL",        "EOF",         "main",        "printf",
        "sin",         "errno",       "assert",      "true",
        "bool",        "int",         "class",       "std",
        "_x",          "__y",         "x__y",        "_Bool",
        "PROGMEM",     "memcpy_P",    "stdin",       "typeof",
        "requires",    "co_await",    "char8_t",     "INFINITY",
    };
    // Many are near misses of refused names, to show that the check is not too broad: Main beside
    // main, int16 beside int16_t, DECLINATIONS beside DECLINATION.
    const char *const taken[] = {
        "today_table",
        "decl_table_today",
        "decl_table_x_rates",
        "t",
        "T",
        "H",
        "Table_2026",
        "heading",
        "x_rates",
        "rates",
        "bytes",
        "declination_table",
        "DECLINATIONS",
        "stdio",
        "Main",
        "NULL_table",
        "int16",
        "sin_table",
    };
    std::string dir = make_temp_dir();
    // The C library's headers come before h.h, so a macro or declaration of theirs that clashes
    // with the table's name breaks the compile. NAME_rates is a token of its own to the
    // preprocessor, which does not replace the NAME inside it, so it needs its own definition.
    write_file(dir + "/caller.c",
               "#include <assert.h>\n#include <ctype.h>\n#include <errno.h>\n#include <limits.h>\n"
               "#include <math.h>\n#include <stddef.h>\n#include <stdint.h>\n#include <stdio.h>\n"
               "#include <stdlib.h>\n#include <string.h>\n#include \"declination.h\"\n#include \"h.h\"\n"
               "const struct decl_table *caller_table(void);\n"
               "const struct decl_table *caller_table(void) { return &NAME; }\n"
               "const struct decl_table *caller_rates(void);\n"
               "const struct decl_table *caller_rates(void) { return &NAME_rates; }\n");
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        run_result r = make_table(dir, std::string("--rates --c-header h.h --name ") + name);
        EXPECT_EQ(r.status, 2);
        // Position 0 means that the refusal opens the error text, with no warning printed ahead of
        // it.
        EXPECT_EQ(r.err.find(std::string("make_table: --name ") + name + ": "), 0u) << r.err;
        // This holds only because the refused names run before the taken ones, which write h.h
        // into the same directory.
        EXPECT_FALSE(file_exists(dir + "/h.h"));
    }
    for (const char *name : taken) {
        SCOPED_TRACE(name);
        run_result r = make_table(dir, std::string("--rates --c-header h.h --name ") + name);
        ASSERT_EQ(r.status, 0) << r.err;
        // For the name t this adds -DNAME=t -DNAME_rates=t_rates, so one caller serves every name.
        std::string flags = std::string(" -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I. -I") +
                            INCLUDE_DIR + " -DNAME=" + name + " -DNAME_rates=" + name + "_rates ";
        for (const std::string &compile :
             {std::string(HOST_C_COMPILER) + " -std=c99" + flags + "caller.c",
              std::string(HOST_CXX_COMPILER) + " -std=c++11 -x c++" + flags + "caller.c"}) {
            run_result c = run_program(dir, "/bin/sh", "", "-c '" + compile + "'");
            EXPECT_EQ(c.status, 0) << compile << "\n" << c.err;
        }
        std::remove((dir + "/h.h").c_str());
    }
}

// Every name its own guard: two names apart only in case are two headers
// one source includes, and a table named "config" does not hide the
// firmware's own config.h (guarded CONFIG_H) included after it.
TEST(MakeTableHeader, GuardsNeverCollide) {
    std::string dir = make_temp_dir();
    for (const char *name : {"today", "TODAY", "config"}) {
        run_result r = make_table(dir, std::string("--c-header ") + name + "_table.h --name " + name);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    write_file(dir + "/config.h", "#ifndef CONFIG_H\n#define CONFIG_H\n#define FIRMWARE_SETTING 1\n#endif\n");
    write_file(dir + "/caller.c",
               "#include \"today_table.h\"\n#include \"TODAY_table.h\"\n#include \"config_table.h\"\n"
               "#include \"config.h\"\n"
               "const struct decl_table *caller_tables(int k);\n"
               "const struct decl_table *caller_tables(int k) {\n"
               "    return k == FIRMWARE_SETTING ? &today : k == 2 ? &TODAY : &config;\n}\n");
    std::string flags = std::string(" -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I. -I") + INCLUDE_DIR;
    for (const std::string &compile : {std::string(HOST_C_COMPILER) + " -std=c99" + flags + " caller.c",
                                       std::string(HOST_CXX_COMPILER) + " -std=c++11 -x c++" + flags + " caller.c"}) {
        run_result c = run_program(dir, "/bin/sh", "", "-c '" + compile + "'");
        EXPECT_EQ(c.status, 0) << compile << "\n" << c.err;
    }
    EXPECT_NE(read_file(dir + "/config_table.h").find("#ifndef DECL_HEADER_config_H\n"), std::string::npos);
}

}  // namespace
