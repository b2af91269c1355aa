// make_table --error-bounds: the header's NAME_error and the model's error
// it carries, read back; at points the build never saw, the bounds cover
// the real error, the uncertainty combines them with the model's error,
// and the field check passes the model's own field and flags one far off.
#include "bound_coverage.h"
#include "header_table.h"
#include "model_at_date.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";
const char *const DATE = "2026.3";
constexpr long DRAWS = 40000;

struct made_headers {
    std::string dir;
    run_result failed;  // the first run that failed, if any
    std::string reports;
};

// A header with bounds for each quantity: declination and inclination
// packed, the intensities compressed.
const made_headers &made() {
    static made_headers m = [] {
        made_headers h{make_temp_dir(), {0, "", ""}, ""};
        for (const char *args : {"--quantity declination --packed", "--quantity inclination --packed",
                                 "--quantity horizontal", "--quantity total"}) {
            std::string name = std::string(args).substr(11, std::string(args).find(' ', 11) - 11);
            run_result r =
                run_program(h.dir, MAKE_TABLE_PROGRAM, "",
                            "--model " + MODEL_2025 + " --date " + DATE + " --error-bounds --c-header " +
                                name + ".h --name today_" + name + " " + args);
            h.reports += r.out;
            if (r.status != 0 && h.failed.status == 0)
                h.failed = r;
        }
        return h;
    }();
    return m;
}

void read_header(const char *quantity, header_table *table) {
    char why[512];
    ASSERT_TRUE(read_header_table((made().dir + "/" + quantity + ".h").c_str(), table, why, sizeof why))
        << why;
    ASSERT_TRUE(table->has_bounds);
}

const field_at_date &model_field() {
    static field_at_date field = [] {
        static field_model model;
        field_at_date f;
        prepare_model_at_date("test", MODEL_2025.c_str(), DATE, &model, &f);
        return f;
    }();
    return field;
}

TEST(ErrorBoundsHeader, EachQuantityCarriesItsBoundsAndThePublishedErrorModel) {
    ASSERT_EQ(made().failed.status, 0) << made().failed.err;
    struct expected {
        const char *quantity;
        float error, error_h;
    } cases[] = {
        {"declination", 0.26f, 5417.0f},
        {"inclination", 0.20f, 0},
        {"horizontal", 133.0f, 0},
        {"total", 138.0f, 0},
    };
    for (const expected &c : cases) {
        SCOPED_TRACE(c.quantity);
        static header_table table;
        read_header(c.quantity, &table);
        const decl_bounds &b = table.error_bounds.bounds;
        EXPECT_EQ(table.error_bounds.form, DECL_FORM_BOUNDS);
        EXPECT_EQ(table.error_bounds.date, 2026.3f);
        EXPECT_EQ(b.rows * b.columns, 432);
        EXPECT_EQ(b.model_error, c.error);
        EXPECT_EQ(b.model_error_h, c.error_h);
        EXPECT_NE(made().reports.find("today_" + std::string(c.quantity) +
                                      "_error: error bounds, 432 bytes; median bound "),
                  std::string::npos)
            << made().reports;

        bound_coverage cover =
            measure_bound_coverage(table.view, table.error_bounds, nullptr, model_field(), DRAWS);
        EXPECT_GT(cover.points, DRAWS / 2);
        EXPECT_GE(cover.covered, 0.995 * cover.points);
        EXPECT_LE(cover.median_bound, 4 * cover.median_error);
    }
}

TEST(ErrorBoundsHeader, TheUncertaintyIsTheBoundAndTheModelsErrorAtH) {
    static header_table d, h;
    read_header("declination", &d);
    read_header("horizontal", &h);
    bound_coverage cover = measure_bound_coverage(d.view, d.error_bounds, &h.view, model_field(), DRAWS);
    EXPECT_EQ(cover.combined, cover.points);
    EXPECT_LE(cover.worst_combined, UNCERTAINTY_TOLERANCE);
}

TEST(ErrorBoundsHeader, TheFieldCheckPassesTheModelsFieldAndFlagsOneFarOff) {
    static header_table f, i;
    read_header("total", &f);
    read_header("inclination", &i);
    field_check_share s = measure_field_check(f.view, i.view, model_field(), DRAWS);
    EXPECT_GT(s.points, DRAWS / 2);
    EXPECT_GE(s.passed, 0.99 * s.points);
    for (int k = 0; k < 2; ++k) {
        EXPECT_GE(s.flagged_f[k], 0.99 * s.points) << k;
        EXPECT_GE(s.flagged_i[k], 0.99 * s.points) << k;
    }
}

TEST(ErrorBoundsHeader, TableLookupPrintsTheUncertaintyAndTheFieldCheck) {
    ASSERT_EQ(made().failed.status, 0) << made().failed.err;
    const std::string &dir = made().dir;
    static header_table d, f, i;
    read_header("declination", &d);
    read_header("total", &f);
    read_header("inclination", &i);
    field_elements e = evaluate_geodetic(model_field(), 45.0f, -122.0f, 0.1);
    float u;
    ASSERT_EQ(decl_try_uncertainty(&d.view, &d.error_bounds, nullptr, 45, -122, &u), DECL_OK);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6f %.6f\n", double(decl_lookup(&d.view, 45, -122)),
                  double(u));
    run_result r = run_program(dir, TABLE_LOOKUP_PROGRAM, "", "--header declination.h --uncertainty 45 -122");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);

    std::string field = " --f-header total.h --i-header inclination.h 45 -122";
    struct check {
        double f, i;
        const char *word;
    } checks[] = {
        {e.f, e.i, "FIELD_OK"},
        {e.f * 1.15, e.i, "F_OUT"},
        {e.f, e.i - 5, "I_OUT"},
        {e.f * 0.85, e.i + 5, "F_AND_I_OUT"},
    };
    for (const check &c : checks) {
        char args[200];
        std::snprintf(args, sizeof args, "--header declination.h --check-field %.1f %.2f", c.f, c.i);
        r = run_program(dir, TABLE_LOOKUP_PROGRAM, "", args + field);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(r.out.find(' ') + 1), std::string(c.word) + "\n") << args;
    }

    struct refusal {
        const char *args;
        int status;
        const char *message;
    } refusals[] = {
        {"--uncertainty 45 -122", 2, "--uncertainty goes with a --header"},
        {"--header declination.h --check-field 50000 60 45 -122", 2, "--check-field F I with --f-header"},
        {"--header declination.h --f-header total.h 45 -122", 2, "--check-field F I with"},
        {"--header declination.h --check-field x 60 --f-header total.h --i-header inclination.h 45 -122", 2,
         "expected F I"},
        {"--header declination.h --check-field 1 2 --f-header inclination.h --i-header inclination.h 4 5", 1,
         "inclination.h: not a table of --quantity total with error bounds"},
        {"--header plain.h --uncertainty 45 -122", 1, "no error bounds"},
    };
    write_file(dir + "/plain.h", "");
    run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2026.3 --c-header plain.h");
    for (const refusal &c : refusals) {
        r = run_program(dir, TABLE_LOOKUP_PROGRAM, "", c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST(ErrorBoundsHeader, TableAccuracyReportsCoverageTightnessAndTheFieldCheck) {
    ASSERT_EQ(made().failed.status, 0) << made().failed.err;
    run_result r = run_program(made().dir, TABLE_ACCURACY_PROGRAM, "",
                               "--model " + MODEL_2025 +
                                   " --points 20000 --header declination.h --h-header "
                                   "horizontal.h --f-header total.h --i-header inclination.h");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *line : {"table declination.h against WMM-2025 at 2026.3, 20000 points",
                             "error bounds today_declination_error at ",
                             "bound coverage: covered=", "uncertainty with H from horizontal.h: within 5% ",
                             "field check: model's field passed=", "accuracy |lat|<=60: n="})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    r = run_program(made().dir, TABLE_ACCURACY_PROGRAM, "", "--header declination.h --quantity total");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--header says its table and quantity itself"), std::string::npos) << r.err;
}

TEST(ErrorBoundsHeader, AnotherModelsErrorFromOptionsOrLeftOut) {
    std::string dir = make_temp_dir();
    const std::string model_2010 = std::string(DATA_DIR) + "/WMM2010.COF";
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + model_2010 + " --date 2012.5 --c-header left.h --error-bounds");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: the error model of WMM-2010 is not known"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("; the model's error left out\n"), std::string::npos) << r.out;
    EXPECT_NE(read_file(dir + "/left.h").find("The model's error is not known here and left out."),
              std::string::npos);

    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + model_2010 +
                        " --date 2012.5 --c-header given.h --error-bounds "
                        "--model-error 0.3 --model-error-h 5000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("note:"), std::string::npos) << r.err;
    static header_table table;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/given.h").c_str(), &table, why, sizeof why)) << why;
    EXPECT_EQ(table.view.bounds.model_error, 0.3f);
    EXPECT_EQ(table.view.bounds.model_error_h, 5000.0f);
    EXPECT_EQ(read_file(dir + "/given.h").find("sqrt(0.3^2 + (5000 / H)^2) degrees") != std::string::npos,
              true);

    struct refusal {
        const char *args;
        const char *message;
    } cases[] = {
        {"--out o --error-bounds", "--error-bounds go with --c-header"},
        {"--c-header h.h --model-error 1", "go with --error-bounds"},
        {"--c-header h.h --error-bounds --model-error-h 1", "--model-error-h goes with --model-error"},
        {"--c-header h.h --error-bounds --model-error -1", "--model-error -1: a number of at least 0"},
        {"--c-header h.h --error-bounds --model-error 1 --model-error-h x", "--model-error-h x: a number"},
        {"--c-header h.h --error-bounds --quantity total --model-error 1 --model-error-h 1",
         "declination's term"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.args);
        std::string empty = make_temp_dir();
        r = run_program(empty, MAKE_TABLE_PROGRAM, "", "--model " + model_2010 + " --date 2012.5 " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(list_dir(empty).empty());
    }
}

TEST(ErrorBoundsHeader, DamagedBoundsAreRefused) {
    ASSERT_EQ(made().failed.status, 0) << made().failed.err;
    const std::string text = read_file(made().dir + "/total.h");
    struct damage {
        const char *from, *to, *message;
    } cases[] = {
        {"today_total_error_codes[432]", "today_total_error_codes[431]", "line"},
        {", 18, 24, 138.0f", ", 18, 25, 138.0f", "every block"},
        {", 18, 24, 138.0f", ", 18, 24, -138.0f", "line"},
        {"DECL_FORM_BOUNDS, DECL_QUANTITY_TOTAL", "DECL_FORM_BOUNDS, DECL_QUANTITY_INCLINATION",
         "not a table header"},
    };
    for (const damage &c : cases) {
        std::string damaged = text;
        size_t at = damaged.rfind(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        damaged.replace(at, std::string(c.from).size(), c.to);
        std::string path = made().dir + "/damaged.h";
        write_file(path, damaged);
        static header_table table;
        char why[512];
        EXPECT_FALSE(read_header_table(path.c_str(), &table, why, sizeof why)) << c.to;
        EXPECT_NE(std::string(why).find(c.message), std::string::npos) << c.to << ": " << why;
    }
}

}  // namespace
