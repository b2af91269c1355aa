// The core on arbitrary tables: two tables laid out from the input (see
// core_layout.h), every array its own heap block of its declared count.
// On any table decl_check, decl_check_rates, decl_node and decl_try_node
// read nothing beyond the counts; on a table decl_check passes, every
// lookup at a point within range answers (a declination within
// -180..180) or refuses with a code, and reads nothing beyond the counts
// either. A form added to struct decl_table wants its arrays in the
// layout too.
#include "core_layout.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The points every checked table is looked up at, and two from the input.
static const float POINTS[][2] = {
    {0.0f, 0.0f},     {45.5f, -122.7f}, {-90.0f, -180.0f}, {90.0f, 180.0f},  {89.99f, 179.99f},
    {-33.3f, 151.2f}, {60.0f, 20.0f},   {-0.01f, -0.01f},  {12.34f, 567.8f}, {-91.0f, 0.0f},
};
constexpr int POINT_COUNT = sizeof POINTS / sizeof *POINTS;

// Rows and columns asked of decl_node on every table: the edges of every
// grid and of the compressed form's rows, and beyond.
static const int16_t ROWS[] = {-32768, -1, 0, 6, 7, 20, 33, 34, 36, 37, 180, 32767};
static const int16_t COLUMNS[] = {-1, 0, 15, 16, 72, 73, 360, 361};

static void check_lookups(const decl_table &t, const float points[][2], int count) {
    for (int k = 0; k < count; ++k) {
        float lat = points[k][0], lon = points[k][1];
        float value;
        decl_error e = decl_try_lookup(&t, lat, lon, &value);
        if (e == DECL_OK && !(value >= -180.0f && value <= 180.0f)) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "%g at %g %g", static_cast<double>(value),
                          static_cast<double>(lat), static_cast<double>(lon));
            fuzz_fail("decl_try_lookup outside -180..180", detail);
        }
        (void)decl_lookup(&t, lat, lon);
        (void)decl_try_value(&t, lat, lon, &value);
        (void)decl_value(&t, lat, lon);
        (void)decl_zone(&t, lat, lon);
        (void)decl_try_uncertainty(&t, &t, nullptr, lat, lon, &value);
        (void)decl_try_uncertainty(&t, &t, &t, lat, lon, &value);
        (void)decl_field_check(&t, &t, lat, lon, 50000.0f, 60.0f);
        decl_elements field;
        for (float height : {0.0f, 30.0f})
            (void)decl_try_field(&t, lat, lon, height, t.date, &field);
        (void)decl_try_field(&t, lat, lon, 0.0f, (t.valid_from + t.valid_until) / 2, &field);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t at = 0;
    static laid_out_table a, b;
    lay_out_table(data, size, &at, &a);
    lay_out_table(data, size, &at, &b);
    float points[POINT_COUNT + 2][2];
    std::memcpy(points, POINTS, sizeof POINTS);
    for (int k = 0; k < 2; ++k) {
        float p[2] = {};
        if (at + sizeof p <= size) {
            std::memcpy(p, data + at, sizeof p);
            at += sizeof p;
        }
        points[POINT_COUNT + k][0] = p[0];
        points[POINT_COUNT + k][1] = p[1];
    }

    for (const laid_out_table *t : {&a, &b}) {
        for (int16_t r : ROWS)
            for (int16_t c : COLUMNS) {
                int16_t node;
                (void)decl_node(&t->table, r, c);
                (void)decl_try_node(&t->table, r, c, &node);
            }
        if (decl_check(&t->table) == DECL_OK)
            check_lookups(t->table, points, POINT_COUNT + 2);
    }
    if (decl_check_rates(&a.table, &b.table) == DECL_OK) {
        const float years[] = {a.table.date, b.table.valid_from, b.table.valid_until,
                               (b.table.valid_from + b.table.valid_until) / 2};
        for (float year : years)
            for (const auto &p : points) {
                float value;
                decl_error e = decl_try_lookup_at(&a.table, &b.table, p[0], p[1], year, &value);
                if (e == DECL_OK && !(value >= -180.0f && value <= 180.0f))
                    fuzz_fail("decl_try_lookup_at outside -180..180", "");
                (void)decl_lookup_at(&a.table, &b.table, p[0], p[1], year);
            }
    }
    free_laid_out_table(&a);
    free_laid_out_table(&b);
    return 0;
}
