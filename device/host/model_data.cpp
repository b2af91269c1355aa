// model_data: the model form's tables for the on-target checks and
// benchmark, and what the checks expect, worked out on the host.
//
//   model_data --model FILE --date YEAR --header FILE.h --out FILE.cpp
//
// The header defines model_rates (degree 12 at 1 nT, rates at 0.1 nT a
// year: the design of the goal) and model_static (degree 9, no
// rates) as a firmware would hold them; the source, the expectations of
// model_data.h: the host's double evaluation of the same bytes at each
// point, and damaged copies with the codes the host's decl_check gives.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "header_body.h"
#include "model_data.h"
#include "model_form.h"
#include "sphere_points.h"

// Writes one value as a C float literal. Non-finite values need the macros NAN and INFINITY, since
// printf's own "nan" or "inf" would not compile. The exponent form keeps the f suffix valid (2
// becomes 2.000000000e+00f, while 2f is no literal), and its ten significant digits bring a float
// back unchanged.
static void print_float(FILE *out, double value) {
    if (std::isnan(value))
        std::fputs("NAN", out);
    else if (std::isinf(value))
        std::fputs(value > 0 ? "INFINITY" : "-INFINITY", out);
    else
        std::fprintf(out, "%.9ef", value);
}

// Writes a byte array as a static definition in flash, 20 values to a line. The caller's name must
// be unique within the generated source.
static void print_bytes(FILE *out, const char *name, const uint8_t *bytes, int count) {
    std::fprintf(out, "static const uint8_t %s[%d] DECL_FLASH = {", name, count);
    for (int k = 0; k < count; k++)
        std::fprintf(out, "%s%s%d", k > 0 ? "," : "", k % 20 == 0 ? "\n    " : " ", bytes[k]);
    std::fputs("};\n", out);
}

// Everything is encoded, checked and decoded before the first output file is opened, so a model
// that fails leaves both outputs as they were. Returns 2 for wrong arguments and 1 for a failure.
int main(int argc, char **argv) {
    const char *model_path = nullptr, *date_text = nullptr, *header_path = nullptr, *out_path = nullptr;
    // Options come as name and value pairs in any order, and a repeated one keeps its last value.
    // An unknown name ends the loop, so the options after it stay null.
    for (int i = 1; i + 1 < argc; i += 2) {
        const char **value = std::strcmp(argv[i], "--model") == 0    ? &model_path
                             : std::strcmp(argv[i], "--date") == 0   ? &date_text
                             : std::strcmp(argv[i], "--header") == 0 ? &header_path
                             : std::strcmp(argv[i], "--out") == 0    ? &out_path
                                                                     : nullptr;
        if (value == nullptr)
            break;
        *value = argv[i + 1];
    }
    if (model_path == nullptr || date_text == nullptr || header_path == nullptr || out_path == nullptr) {
        std::fputs("usage: model_data --model FILE --date YEAR --header FILE.h --out FILE.cpp\n", stderr);
        return 2;
    }
    static field_model model;
    char why[512];
    if (!load_field_model(model_path, &model, why, sizeof why)) {
        std::fprintf(stderr, "model_data: %s: %s\n", model_path, why);
        return 1;
    }
    const double date = std::atof(date_text);
    static model_form rates_form, static_form;
    model_form_options rates_options;
    rates_options.secular_variation = true;
    model_form_options static_options;
    static_options.degree = 9;
    // The second encoding runs only if the first succeeded, so why holds the message of the one
    // that failed.
    if (!encode_model_form(model, date, rates_options, &rates_form, why, sizeof why) ||
        !encode_model_form(model, date, static_options, &static_form, why, sizeof why)) {
        std::fprintf(stderr, "model_data: %s\n", why);
        return 1;
    }
    // The quantities decide what a plain lookup in each table answers: declination here and
    // inclination below, matching the .d and .i taken for MODEL_LOOKUP and MODEL_STATIC_I.
    decl_table rates = model_form_table(rates_form, DECL_QUANTITY_DECLINATION);
    decl_table fixed = model_form_table(static_form, DECL_QUANTITY_INCLINATION);
    static decoded_model rates_model, static_model;
    // The expectations are evaluated from these decoded bytes and not from the loaded model, so
    // the rounding done by the encoder does not count as an error of the target.
    if (decl_check(&rates) != DECL_OK || decl_check(&fixed) != DECL_OK ||
        !decode_model_form(rates_form.bytes, rates_form.byte_count, &rates_model, why, sizeof why) ||
        !decode_model_form(static_form.bytes, static_form.byte_count, &static_model, why, sizeof why)) {
        std::fprintf(stderr, "model_data: the encoder's own tables do not pass\n");
        return 1;
    }

    FILE *header = std::fopen(header_path, "w");
    if (header == nullptr)
        return 1;
    // Each table as make_table writes it into a header, under a guard of its own.
    std::fprintf(header,
                 "// Written by model_data: %s at %s to degree 12 at 1 nT with its rates (%d bytes), and to "
                 "degree 9 without (%d bytes).\n",
                 model.name, date_text, rates_form.byte_count, static_form.byte_count);
    write_header_body(header, "model_rates", rates, nullptr);
    write_header_body(header, "model_static", fixed, nullptr);
    std::fclose(header);

    FILE *out = std::fopen(out_path, "w");
    if (out == nullptr)
        return 1;
    std::fputs("// Written by model_data.\n#include <math.h>\n\n#include \"model_data.h\"\n\n", out);
    // Poles, the date line, heights and years at the limits, refused
    // arguments; then points over the sphere at heights and years of all
    // the model's range.
    const float inf = INFINITY, nan = NAN;
    // Each row is latitude, longitude, height, year. Some come in pairs around a limit, such as
    // heights -1 and -1.5, or 850 and 851.
    const float edges[][4] = {
        {90, 0, 0, 2026.97f},      {-90, 135, 0, 2025.0f},    {89.99f, 179.99f, 0.1f, 2029.99f},
        {0, 180, 0, 2027.0f},      {0, -180, 0, 2027.0f},     {-0.0f, 540, 30, 2028.0f},
        {45.5f, -122.7f, 0.1f, 2026.97f}, {86.5f, 150, 0, 2026.0f}, {-64.9f, 137.6f, 0, 2025.5f},
        {10, 20, -1, 2025.0f},     {10, 20, 850, 2029.99f},   {10, 20, -1.5f, 2027},
        {10, 20, 851, 2027},       {10, 20, nan, 2027},       {10, 20, 0, 2024.99f},
        {10, 20, 0, 2030.0f},      {10, 20, 0, nan},          {90.5f, 0, 0, 2027},
        {nan, 0, 0, 2027},         {10, inf, 0, 2027},        {-inf, 0, 0, 2027},
    };
    const int edge_count = static_cast<int>(sizeof edges / sizeof edges[0]);
    // The fixed seed gives the same points on every run. The edge rows draw nothing from it; each
    // later point takes its position first, then height, then year, and another order of draws
    // would change all the points.
    uint64_t state = SPHERE_POINTS_SEED;
    std::fputs("extern const float model_points[MODEL_POINTS][MODEL_COLUMNS] DECL_FLASH = {\n", out);
    for (int n = 0; n < MODEL_POINTS; ++n) {
        float p[4];
        if (n < edge_count) {
            std::memcpy(p, edges[n], sizeof p);
        } else {
            double lat, lon;
            next_sphere_point(&state, &lat, &lon);
            p[0] = static_cast<float>(lat);
            p[1] = static_cast<float>(lon);
            // With a draw from 0 to 1 this spans -1 to 99 km; greater heights come only from the
            // edge rows.
            p[2] = static_cast<float>(uniform_unit(&state) * 100 - 1);
            p[3] = static_cast<float>(2025 + uniform_unit(&state) * 4.99);
        }
        decl_elements got;
        // Only the code is kept from this call. The expected elements come from the double
        // evaluation below, at the same float coordinates that are written out for the target.
        decl_error code = decl_try_field(&rates, p[0], p[1], p[2], p[3], &got);
        double row[MODEL_COLUMNS];
        // Columns that do not apply to a refused point stay NAN in the table.
        for (double &v : row)
            v = NAN;
        row[MODEL_LATITUDE] = p[0];
        row[MODEL_LONGITUDE] = p[1];
        row[MODEL_HEIGHT] = p[2];
        row[MODEL_YEAR] = p[3];
        row[MODEL_CODE] = code;
        // Folds the longitude into -180..180: 540 is 1.5 turns, which rounds to the even 2, giving
        // 540 - 720 = -180. A non-finite longitude becomes 0 here, while the row keeps the
        // original.
        double lon = std::isfinite(p[1]) ? std::remainder(static_cast<double>(p[1]), 360.0) : 0;
        if (code == DECL_OK) {
            // Years are counted from the date the table carries, not from the command line's text:
            // with a table dated 2025.0, the year 2026.97 gives about 1.97.
            field_elements e = evaluate_model_form(rates_model, double(p[3]) - rates.date, p[0], lon, p[2]);
            // The order must match the seven consecutive columns that start at MODEL_X.
            const double v[] = {e.x, e.y, e.z, e.h, e.f, e.d, e.i};
            for (int k = 0; k < 7; k++)
                row[MODEL_X + k] = v[k];
        }
        float d;
        // The lookup takes neither height nor year, so it is tried apart from the field call, and
        // a row refused only for one of those can still hold these two values. Both are evaluated
        // at offset 0, the table's own date, and at the fixed model height.
        if (decl_try_lookup(&rates, p[0], p[1], &d) == DECL_OK) {
            row[MODEL_LOOKUP] = evaluate_model_form(rates_model, 0, p[0], lon, DECL_MODEL_HEIGHT_KM).d;
            row[MODEL_STATIC_I] = evaluate_model_form(static_model, 0, p[0], lon, DECL_MODEL_HEIGHT_KM).i;
        }
        std::fputs("    {", out);
        for (int k = 0; k < MODEL_COLUMNS; k++) {
            if (k > 0)
                std::fputs(", ", out);
            print_float(out, row[k]);
        }
        std::fputs("},\n", out);
    }
    std::fputs("};\n\n", out);

    // Damaged copies: each breaks one rule (model_data.h).
    struct damage {
        // An entry left out of the list below would be all zeros, which means setting byte 0 to 0
        // and not leaving the bytes alone.
        int at;  // a byte set to value, or -1
        int value;
        int byte_count_change;
        float date, valid_until;  // 0: the table's
    };
    // The width bytes start right after the header, so w + 2 is the place of widths[2]. The third
    // entry adds one to the encoded width, so it differs from the original whatever the model
    // gave.
    const int w = DECL_MODEL_HEADER_BYTES;
    const damage damages[DAMAGED_MODEL_COUNT] = {
        {0, 14, 0, 0, 0},  {w + 2, 17, 0, 0, 0},      {w + 2, rates_form.widths[2] + 1, 0, 0, 0},
        {-1, 0, -1, 0, 0}, {1, 3, 0, 0, 0},            {-1, 0, 0, 2031.0f, 0},
        {-1, 0, 0, 0, 2036.0f}, {13, 0x7f, 0, 0, 0},
    };
    std::string codes;
    for (int k = 0; k < DAMAGED_MODEL_COUNT; k++) {
        static model_form copy;
        // Starts again from the intact form, so that damage does not add up from one copy to the
        // next.
        copy = rates_form;
        const damage &d = damages[k];
        if (d.at >= 0)
            copy.bytes[d.at] = static_cast<uint8_t>(d.value);
        // Changes only the stated length. The array is still printed at its full length below, so
        // for the change of -1 the table claims one byte less than the array holds.
        copy.byte_count += d.byte_count_change;
        decl_table t = model_form_table(copy, DECL_QUANTITY_DECLINATION);
        // The dates are changed in the table and not in the bytes, so this must follow
        // model_form_table.
        if (d.date != 0)
            t.date = d.date;
        if (d.valid_until != 0)
            t.valid_until = d.valid_until;
        char name[32];
        std::snprintf(name, sizeof name, "damaged_bytes_%d", k);
        print_bytes(out, name, copy.bytes, rates_form.byte_count);
        // Each table becomes a macro holding a brace initializer, so that the array at the end can
        // list them all by value. The values are positional and must follow the order of
        // decl_table's fields.
        std::fprintf(out, "#define DAMAGED_%d {DECL_FORM_MODEL, %d, ", k, t.quantity);
        print_float(out, t.scale);
        std::fputs(", ", out);
        print_float(out, t.date);
        std::fputs(", ", out);
        print_float(out, t.valid_from);
        std::fputs(", ", out);
        print_float(out, t.valid_until);
        std::fprintf(out, ", {}, {DECL_NULL, DECL_NULL, %s, 0, %d}, {}, {}, &decl_model_code}\n\n", name,
                     copy.byte_count);
        // Checked within the same pass, while copy still holds this damage. The codes are joined
        // in the order of the tables, so one index serves both arrays.
        codes += (k > 0 ? ", " : "") + std::to_string(decl_check(&t));
    }
    std::fputs("extern const struct decl_table damaged_models[DAMAGED_MODEL_COUNT] DECL_FLASH = {", out);
    for (int k = 0; k < DAMAGED_MODEL_COUNT; k++)
        std::fprintf(out, "%sDAMAGED_%d", k > 0 ? ", " : "", k);
    // The extern matters in the generated C++: a const at file scope would otherwise be local to
    // that source and not link with the checks.
    std::fprintf(out, "};\nextern const int16_t damaged_model_codes[DAMAGED_MODEL_COUNT] DECL_FLASH = {%s};\n",
                 codes.c_str());
    std::fclose(out);
    return 0;
}
