/*
 * Writes the block comment that opens a generated table header, as text sent straight to an open
 * stream. write_header_comment sets the order: title and model, then the grid or model-form lines,
 * accuracy, rates, error bounds, costs and directions for use. Each helper appends its own part at
 * the point where it is called, so the order of calls is the order of the text. Figures come
 * measured in header_facts or from the cost tables; little beyond layout and unit wording is
 * worked out here. Some of the wording is also a format, because read_header_table finds the
 * model's name and the end of the comment by matching it.
 */
#include "header_comment.h"

#include "error_bounds.h"
#include "header_measure.h"
#include "model_form.h"
#include "quantity.h"

#include <cctype>
#include <cstring>

// Model names come from the model file: only plain characters reach the
// comment, so that nothing in the file can end it.
static void write_plain(FILE *out, const char *text) {
    for (; *text != '\0'; ++text)
        std::fputc(std::isalnum(static_cast<unsigned char>(*text)) || std::strchr(".-_", *text) ? *text : '?',
                   out);
}

// What the nodes of a table of each quantity hold, by its divisions of the
// grid step.
static const char *const NODE_UNITS[3][3] = {
    {"whole degrees down positive", "half degrees down positive", "quarter degrees down positive"},
    {"units of 10 nT", "units of 5 nT", "units of 2.5 nT"},
    {"whole degrees east positive", "half degrees east positive", "quarter degrees east positive"},
};

// Picks the wording by quantity for the row and by divisions for the column: 4 gives the third
// column, 2 the second, and any other value, 0 included, the first. A horizontal intensity table
// with 2 divisions is thus in "units of 5 nT". Both intensities share a row, and a quantity
// without a case of its own gets the declination wording.
static const char *node_unit(int quantity, int divisions) {
    int step = divisions == 4 ? 2 : divisions == 2 ? 1 : 0;
    switch (quantity) {
    case DECL_QUANTITY_INCLINATION: return NODE_UNITS[0][step];
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL: return NODE_UNITS[1][step];
    default: return NODE_UNITS[2][step];
    }
}

// What NAME_error holds, and the model's error it carries.
static void write_bounds_comment(FILE *out, const char *name, const decl_table &table, const header_facts &f,
                                 const char *unit) {
    const decl_bounds &d = table.bounds;
    // The block's size is derived from the counts the table carries, so neither count may be zero:
    // 18 rows and 24 columns give 432 blocks of 10 by 15 degrees. The sample step is the constant
    // error_bounds.cpp measures with, so the text follows it when it changes.
    std::fprintf(out,
                 " *   error     %s%s: a bound on the lookup's error against the model in\n"
                 " *             each of %d blocks of %g by %g degrees, one byte each (%d bytes),\n"
                 " *             the largest of %g-degree spaced points; median %.3f %s.\n",
                 name, ERROR_SUFFIX, d.rows * d.columns, 180.0 / d.rows, 360.0 / d.columns, f.bounds_bytes,
                 BOUND_SAMPLE_STEP, f.bounds_median, unit);
    // The term over H is tested first, since with it the error depends on the place: terms of 0.3
    // degrees and 5000 nT give sqrt(0.09 + 0.25), some 0.58 degrees, where H is 10000 nT. Without
    // it model_error stands alone, in the table's unit. Zero in both means the error was not said,
    // and the comment then states that instead of printing 0.
    if (d.model_error_h > 0)
        std::fprintf(out, " *             The model's error: sqrt(%g^2 + (%g / H)^2) degrees.\n",
                     static_cast<double>(d.model_error), static_cast<double>(d.model_error_h));
    else if (d.model_error > 0)
        std::fprintf(out, " *             The model's error: %g %s.\n", static_cast<double>(d.model_error),
                     unit);
    else
        std::fputs(" *             The model's error is not known here and left out.\n", out);
}

static void write_cost(FILE *out, const char *call, const call_cost &c) {
    std::fprintf(out,
                 " *             %s: ATmega2560 %ld cycles, stack %d bytes;\n"
                 " *             Cortex-M4F %ld instructions, stack %d; Cortex-M0 %ld\n"
                 " *             instructions, stack %d\n",
                 call, c.avr_cycles, c.avr_stack, c.m4f_instructions, c.m4f_stack, c.m0_instructions,
                 c.m0_stack);
}

// What each figure is of: the packed lookup's bounds every packed table of
// the 5-degree grid; the others are the built-in grid's (header_measure.cpp).
static void write_cost_comment(FILE *out, const decl_table &table, bool with_rates) {
    // The caller lets only the packed and compressed forms in, so the else branch means
    // compressed. lookup_cost likewise gives the compressed figures for every form but packed, so
    // a form added to the caller's test needs its own figures and wording first.
    if (table.form == DECL_FORM_PACKED)
        std::fputs(" *   cost      the slowest call and its stack, at most, for any packed\n"
                   " *             table of this grid (the device benchmark's longest walks,\n"
                   " *             rounded up; qemu counts instructions, not cycles):\n",
                   out);
    else
        std::fputs(" *   cost      the slowest call over every cell of the built-in grid in\n"
                   " *             this form, and its stack (the device benchmark; qemu counts\n"
                   " *             instructions, not cycles; a table of more records walks\n"
                   " *             longer):\n",
                   out);
    write_cost(out, "decl_try_lookup", lookup_cost(table.form));
    if (with_rates) {
        // The packed heading above speaks for any packed table of the grid, but the figures with
        // rates come from the built-in grid alone, so a narrower heading goes before them. The
        // compressed heading already says as much.
        if (table.form == DECL_FORM_PACKED)
            std::fputs(" *             over every cell of the built-in grid with its rates:\n", out);
        write_cost(out, "decl_try_lookup_at", lookup_at_cost(table.form));
    }
}

// The flash of every array and struct the header defines, on each device.
static void write_flash_line(FILE *out, const header_facts &f) {
    // One figure serves both Cortex targets: only the M4F's entry is read, and the text gives it
    // as an upper limit.
    std::fprintf(out,
                 " *   flash     every array and struct here: %d bytes on the ATmega2560,\n"
                 " *             at most %d on the Cortex-M4F and M0\n",
                 f.flash_bytes[TARGET_ATMEGA2560], f.flash_bytes[TARGET_CORTEX_M4F]);
}

// A table of nodes: its grid and form.
static void write_grid_lines(FILE *out, const decl_table &table, const header_facts &f) {
    // The text below begins in the middle of a line: the caller has written the model's name and
    // date and left the line open for " (decimal year)".
    const table_design design = design_of(table);
    // A table of whole rows has no section index: a lookup walks the row.
    std::fprintf(out,
                 " (decimal year)\n"
                 " *   grid      every %d degrees, latitude -90..90 (%d rows), longitude -180..180\n"
                 " *             (%d columns), %s\n"
                 " *   form      %s%s, %d bytes\n",
                 design.step, design.rows(), design.columns(), node_unit(table.quantity, design.divisions),
                 form_name(table.form), design.whole_rows ? " in whole rows" : "", table_bytes(table));
    write_flash_line(out, f);
}

// The model form: the degree, the coefficients' step and widths, the frame
// it evaluates in and the years it answers for.
static void write_model_lines(FILE *out, const decl_table &table, const header_facts &f) {
    // Static storage keeps the decoded model off the stack, and each call overwrites it, so this
    // function must not run in two threads at once.
    static decoded_model model;
    char why[160];
    // When the bytes do not decode, the form and flash lines are left out and the reason in why is
    // dropped. The comment stays well formed, since the caller has already ended the model line.
    if (!decode_model_form(table.packed.bytes, table.packed.byte_count, &model, why, sizeof why))
        return;
    // Each degree's width byte: the width in its low five bits, the shift
    // of its step (the table's over 2^shift) in the high three.
    char widths[4 * DECL_MODEL_MAX_DEGREE + 1] = "", steps[12 * DECL_MODEL_MAX_DEGREE + 1] = "";
    // The width bytes follow the fixed header, one a degree from degree 1, so w[n] belongs to
    // degree n + 1.
    const uint8_t *w = table.packed.bytes + DECL_MODEL_HEADER_BYTES;
    for (int n = 0; n < model.degree; ++n) {
        // Appends at the current end of the string, with the room left as the limit. A width is at
        // most 31, so it takes three characters with its space, within the four allowed for each
        // degree.
        std::snprintf(widths + std::strlen(widths), sizeof widths - std::strlen(widths), "%s%d",
                      n > 0 ? " " : "", w[n] & 31);
        // A byte of 75 (binary 010 01011) means a width of 11 bits and a shift of 2: with a model
        // step of 1 nT that degree is stored in steps of 0.25 nT.
        std::snprintf(steps + std::strlen(steps), sizeof steps - std::strlen(steps), "%s%g", n > 0 ? " " : "",
                      model.step / (1 << (w[n] >> 5)));
    }
    // Degree n has 2n + 1 coefficients, which sum to N(N + 2) from 1 to N: 168 for degree 12.
    std::fprintf(out,
                 " *   form      model: the field model itself to degree %d, %d coefficients\n"
                 " *             packed by degree in bits %s,\n"
                 " *             in steps by degree of %s nT\n",
                 model.degree, model.degree * (model.degree + 2), widths, steps);
    if (model.secular_variation)
        std::fprintf(out, " *             with their yearly rates in steps of %g nT a year\n", model.rate_step);
    // Without yearly rates the coefficients cannot be carried to another year, so the table's
    // range of validity is not printed.
    char years[80];
    if (model.secular_variation)
        std::snprintf(years, sizeof years, "any year from %g to %g", static_cast<double>(table.valid_from),
                      static_cast<double>(table.valid_until));
    else
        std::snprintf(years, sizeof years, "at its date alone");
    std::fprintf(out,
                 " *             (%d bytes); evaluated on a sphere of %g km, geodetic on\n"
                 " *             WGS-84, heights %g to %g km; answers %s\n",
                 table.packed.byte_count, model.radius_km, model.lowest_km, model.highest_km, years);
    write_flash_line(out, f);
}

// request.bounds only tells whether the header has error bounds; their figures are read from
// table.bounds, which must be filled in before this call. rates may be null.
void write_header_comment(FILE *out, const header_request &request, const decl_table &table,
                          const decl_table *rates, const header_facts &f) {
    const char *name = request.name;
    const char *source = request.source_path;
    const bool bounds = request.bounds != nullptr;
    const quantity_info &q = quantity_of(table.quantity);
    std::fprintf(out,
                 "/* %s: a %s table for declination.h, written by make_table.\n *\n"
                 " *   model     ",
                 name, quantity_of(table.quantity).title);
    // header_model ends the name at the first " at ". write_plain leaves no space in a name, so
    // the separator cannot occur inside it.
    write_plain(out, f.model_name);
    std::fputs(" at ", out);
    write_plain(out, f.date_text);
    // Both branches finish the model line. The model form does so here, before the call, because
    // write_model_lines may return without writing.
    if (table.form == DECL_FORM_MODEL) {
        std::fputs(" (decimal year)\n", out);
        write_model_lines(out, table, f);
    } else {
        write_grid_lines(out, table, f);
    }
    std::fprintf(out,
                 " *   accuracy  against the model at %ld points, |latitude| <= 60: median %.3f,\n"
                 " *             p95 %.3f, max %.3f %s\n",
                 f.points, f.median, f.p95, f.max, q.unit);
    const table_design design = design_of(table);
    if (f.fitted)
        std::fputs(" *   nodes     fitted by least squares: the lookup lies closest to the model\n"
                   " *             over the sphere, not the model's value at each node\n",
                   out);
    // measure_header_accuracy fills f.figures only when a choice is set and otherwise leaves them
    // cleared, so they are printed only under this test.
    if (f.choice != nullptr)
        std::fprintf(out,
                     " *   chosen    %s;\n"
                     " *             |latitude| <= 60 p99 %.3f, 60..80 p95 %.3f, above 80 p95 %.3f,\n"
                     " *             where H >= 2000 nT p95 %.3f %s\n",
                     f.choice, f.figures.p99, f.figures.p95_high, f.figures.p95_polar, f.figures.p95_compass,
                     q.unit);
    // Without rates the table's own design stands in, so that the step can be compared below
    // without a null check on the design.
    const table_design rate_design = rates != nullptr ? design_of(rates->grid) : design;
    // Rates on a grid of another step have nodes of their own, so the text gives their step and
    // says how a table node between them gets its rate. With equal steps each node has its own
    // rate and the step is not repeated.
    if (rates != nullptr && rate_design.step != design.step)
        std::fprintf(out,
                     " *   rates     %s%s: the yearly change of declination every %d degrees,\n"
                     " *             whole arcminutes a year east positive, a node's rate the\n"
                     " *             bilinear one there; valid %g to %g (the model's years), %s,\n"
                     " *             %d bytes\n",
                     name, RATES_SUFFIX, rate_design.step, static_cast<double>(rates->valid_from),
                     static_cast<double>(rates->valid_until), form_name(rates->form), table_bytes(*rates));
    else if (rates != nullptr)
        std::fprintf(out,
                     " *   rates     %s%s: the yearly change of each node from the\n"
                     " *             model at the table's date, whole arcminutes a year east\n"
                     " *             positive; valid %g to %g (the model's years), %s,\n"
                     " *             %d bytes\n",
                     name, RATES_SUFFIX, static_cast<double>(rates->valid_from),
                     static_cast<double>(rates->valid_until), form_name(rates->form), table_bytes(*rates));
    if (bounds)
        write_bounds_comment(out, name, table, f, q.unit);
    // The benchmark measured the lookup at a date with rates on the table's
    // own grid alone: beside coarser rates the comment gives no figure; nor
    // for a table of another grid, or of another quantity than declination,
    // which the benchmark does not measure.
    if ((table.form == DECL_FORM_PACKED || table.form == DECL_FORM_COMPRESSED) && design.is_default() &&
        table.quantity == DECL_QUANTITY_DECLINATION)
        write_cost_comment(out, table, rates != nullptr && rate_design.step == design.step);
    // The ATmega2560's figure decides for all three targets: when it is not above 0 the whole
    // entry is left out.
    if (median_lookup_cost(table, TARGET_ATMEGA2560) > 0)
        std::fprintf(out,
                     " *   median    %s by the cost model of the forms (held to the\n"
                     " *             device benchmark within 10 %%): ATmega2560 %ld cycles;\n"
                     " *             Cortex-M4F %ld instructions; Cortex-M0 %ld instructions\n",
                     table.quantity == DECL_QUANTITY_DECLINATION ? "decl_try_lookup" : "decl_try_value",
                     median_lookup_cost(table, TARGET_ATMEGA2560), median_lookup_cost(table, TARGET_CORTEX_M4F),
                     median_lookup_cost(table, TARGET_CORTEX_M0));
    std::fputs(" *\n", out);
    // With a source path the header only declares the tables, so many files may include it and the
    // source is linked once. Without one the header holds the definitions itself, and the
    // directions name a single including file.
    if (source != nullptr) {
        // The sentence stops after the table's name; the branch on rates below completes it with
        // the call to use.
        std::fprintf(out,
                     " * Include it in any number of source files; %s defines the\n"
                     " * table%s, once: compile and link it with them. Pass &%s",
                     file_name_of(source), rates != nullptr || bounds ? "s" : "", name);
        if (rates != nullptr)
            std::fprintf(out, " and\n * &%s%s to decl_try_lookup_at, or &%s alone to decl_try_lookup.\n",
                         name, RATES_SUFFIX, name);
        else
            std::fprintf(out, " to %s.\n",
                         table.quantity == DECL_QUANTITY_DECLINATION ? "decl_try_lookup" : "decl_try_value");
    } else if (rates != nullptr)
        std::fprintf(out,
                     " * Include it in one source file, which passes &%s and\n"
                     " * &%s%s to decl_try_lookup_at, or &%s alone to\n"
                     " * decl_try_lookup.\n",
                     name, name, RATES_SUFFIX, name);
    else if (table.quantity == DECL_QUANTITY_DECLINATION)
        std::fprintf(out, " * Include it in one source file, which passes &%s to decl_try_lookup.\n", name);
    else if (table.quantity == DECL_QUANTITY_HORIZONTAL)
        std::fprintf(out,
                     " * Include it in one source file, which passes &%s to decl_try_value\n"
                     " * (nT) or decl_zone.\n",
                     name);
    else
        std::fprintf(out, " * Include it in one source file, which passes &%s to decl_try_value (%s).\n",
                     name, q.unit);
    // The model form answers every element at any height, and with its
    // secular variation any year, by itself.
    if (table.form == DECL_FORM_MODEL && (table.packed.bytes[1] & 1) != 0)
        std::fprintf(out,
                     " * decl_try_field takes &%s for every element at a height and year, and\n"
                     " * decl_try_lookup_at &%s as its own rates (&%s twice) for any year of its\n"
                     " * validity.\n",
                     name, name, name);
    else if (table.form == DECL_FORM_MODEL)
        std::fprintf(out, " * decl_try_field takes &%s for every element at a height, at its date.\n", name);
    // The table's name may be given twice because the table carries its bounds itself. The note on
    // decl_field_check is added only for total intensity and inclination.
    if (bounds)
        std::fprintf(out, " * decl_try_uncertainty takes &%s and &%s%s (or &%s twice)%s.\n", name, name,
                     ERROR_SUFFIX, name,
                     table.quantity == DECL_QUANTITY_TOTAL || table.quantity == DECL_QUANTITY_INCLINATION
                         ? "; decl_field_check takes it as a table of F or I"
                         : "");
    // This closes the comment and ends its line. read_header_table looks for the close followed by
    // an empty line and "#ifndef", so what is written next must start with that empty line.
    std::fprintf(out, " * The arrays and the struct%s are in program memory on AVR.\n */\n",
                 rates != nullptr || bounds ? "s" : "");
}
