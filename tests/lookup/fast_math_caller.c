/* A caller of the status calls built with -ffast-math, where d != d and
 * isnan(d) are folded to false: every refused point, year, quantity, form
 * and grid position must still come back as its code, and every field
 * that is not finite as DECL_FIELD_UNKNOWN. Built into host tests and
 * on-target checks, against the core as it is built and against a core
 * built with -ffast-math too; fast_math_failures() gives the
 * number of calls that did not answer as they must, and fast_math_calls()
 * how many were made. C99, no library beyond the core. */
#include <string.h>

#include "declination.h"

#ifndef __FAST_MATH__
#error "this caller must be built with -ffast-math"
#endif

/* Inputs through a volatile, so that nothing folds them. */
static float through(float x) {
    /* The store and the load both have to happen at run time, so even when this is inlined the
       optimizer cannot carry a literal argument on into the library call and settle a comparison
       at build time. */
    volatile float v = x;
    return v;
}

/* Copies the representation, where a cast would convert the number: 0x42b50000 has to arrive as
   90.5, not as about 1.119e9. The result leaves through the volatile, so a NaN pattern is not
   known to the compiler as a constant. */
static float from_bits(uint32_t bits) {
    float x;
    memcpy(&x, &bits, sizeof x);
    return through(x);
}

/* The way back from from_bits. Once the value is an integer, -ffast-math has no say in how it is
   compared. */
static uint32_t bits_of(float x) {
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    return bits;
}

/* NaN, told by its bits: what a refused call leaves in its answer. */
static int is_nan_bits(float x) {
    /* The mask drops the sign, so 0xffc00001 becomes 0x7fc00001, which is above the pattern of
       infinity and counts as NaN. Either infinity becomes exactly 0x7f800000 and does not count,
       hence > and not >=. */
    return (bits_of(x) & 0x7fffffffu) > 0x7f800000u;
}

/* A form the core does not read, a packed table of inclination, a packed
 * table of a quantity no call knows, and rates that are all 0 (a packed
 * table with no bytes reads as 0 at every node) for the built-in table's
 * date, valid 2010..2015, and the same for another date. */
static const struct decl_table unknown_form DECL_FLASH = {9,
                                                          DECL_QUANTITY_DECLINATION,
                                                          1.0f,
                                                          2012.5f,
                                                          0.0f,
                                                          0.0f,
                                                          {0, 0, 0, 0, 0, 0, 0, 0},
                                                          {0, 0, 0, 0, 0},
                                                          {0, 0, 0, 0, 0, 0},
                                                          {0, 0, 0, 0},
                                                          0};
static const struct decl_table inclination DECL_FLASH = {DECL_FORM_PACKED,
                                                         DECL_QUANTITY_INCLINATION,
                                                         1.0f,
                                                         2012.5f,
                                                         0.0f,
                                                         0.0f,
                                                         {0, 0, 0, 0, 0, 0, 0, 0},
                                                         {0, 0, 0, 0, 0},
                                                         {0, 0, 0, 0, 0, 0},
                                                         {0, 0, 0, 0},
                                                         &decl_packed_code};
static const struct decl_table unknown_quantity DECL_FLASH = {DECL_FORM_PACKED,
                                                              200,
                                                              1.0f,
                                                              2012.5f,
                                                              0.0f,
                                                              0.0f,
                                                              {0, 0, 0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0},
                                                              &decl_packed_code};
static const struct decl_table zero_rates DECL_FLASH = {DECL_FORM_PACKED,
                                                        DECL_QUANTITY_DECLINATION_RATE,
                                                        1.0f,
                                                        2012.5f,
                                                        2010.0f,
                                                        2015.0f,
                                                        {0, 0, 0, 0, 0, 0, 0, 0},
                                                        {0, 0, 0, 0, 0},
                                                        {0, 0, 0, 0, 0, 0},
                                                        {0, 0, 0, 0},
                                                        &decl_packed_code};
/* A grid of 7 degrees, which does not divide 180: no call reads it. */
static const struct decl_table odd_grid DECL_FLASH = {DECL_FORM_PACKED,
                                                      DECL_QUANTITY_DECLINATION,
                                                      1.0f,
                                                      2012.5f,
                                                      0.0f,
                                                      0.0f,
                                                      {0, 0, 0, 0, 0, 0, 0, 0},
                                                      {0, 0, 0, 0, 0},
                                                      {0, 0, 0, 0, 0, 0},
                                                      {7, 1, -90, -180},
                                                      &decl_packed_code};
static const struct decl_table other_date_rates DECL_FLASH = {DECL_FORM_PACKED,
                                                              DECL_QUANTITY_DECLINATION_RATE,
                                                              1.0f,
                                                              2013.5f,
                                                              2010.0f,
                                                              2015.0f,
                                                              {0, 0, 0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0},
                                                              &decl_packed_code};

/* Tables of F and I that read 0 at every node (no bytes), each with one
 * block of bounds (code 0: the unit) and a model error: F 0 nT within
 * 3 * 100 + 100, I 0 degrees within 3 * 0.5 + 1. */
static const uint8_t one_block[1] DECL_FLASH = {0};
static const struct decl_table zero_total DECL_FLASH = {DECL_FORM_PACKED,
                                                        DECL_QUANTITY_TOTAL,
                                                        DECL_INTENSITY_SCALE,
                                                        2012.5f,
                                                        0.0f,
                                                        0.0f,
                                                        {0, 0, 0, 0, 0, 0, 0, 0},
                                                        {0, 0, 0, 0, 0},
                                                        {one_block, 100.0f, 1, 1, 100.0f, 0.0f},
                                                        {0, 0, 0, 0},
                                                        &decl_packed_code};
static const struct decl_table zero_inclination DECL_FLASH = {DECL_FORM_PACKED,
                                                              DECL_QUANTITY_INCLINATION,
                                                              1.0f,
                                                              2012.5f,
                                                              0.0f,
                                                              0.0f,
                                                              {0, 0, 0, 0, 0, 0, 0, 0},
                                                              {0, 0, 0, 0, 0},
                                                              {one_block, 1.0f, 1, 1, 0.5f, 0.0f},
                                                              {0, 0, 0, 0},
                                                              &decl_packed_code};

/* Written as integers because -ffast-math lets the compiler assume that no float expression is NaN
   or infinite. All four have every exponent bit set; a fraction that is not 0 makes a NaN, a
   fraction of 0 an infinity. */
#define QUIET_NAN 0x7fc00000u
#define NEGATIVE_NAN 0xffc00001u
#define INFINITY_BITS 0x7f800000u
#define NEGATIVE_INFINITY 0xff800000u

/* Shared by all the case functions, which only add to them; fast_math_failures sets them back to
   0. */
static int calls, failures;

/* A call's code and its answer (read once the call is made): the code
 * expected, and with DECL_OK an answer within 0.01 of want; with any
 * other, NaN. */
static void expect(enum decl_error got, const float *answer, enum decl_error code, float want) {
    calls++;
    /* A wrong code ends the check, so one call adds at most one failure, and the answer is judged
       only by the rule for the code that was expected. */
    if (got != code)
        failures++;
    else if (code == DECL_OK ? !(*answer > want - 0.01f && *answer < want + 0.01f) : !is_nan_bits(*answer))
        failures++;
}

/* Each row goes through three status calls and one float call, so ten rows make 40 calls. The last
   row has both coordinates bad and fixes which is reported: the latitude. */
static void point_cases(void) {
    /* The built-in table at 45.5 N 122.7 W: 15.69 degrees. */
    static const struct {
        /* As 0 is also the pattern of 0.0f, a row cannot ask for a coordinate of zero degrees
           here. */
        uint32_t latitude, longitude; /* bits; 0 stands for the point's own */
        enum decl_error code;
    } cases[] = {
        {0, 0, DECL_OK},
        {0x42b50000u /* 90.5 */, 0, DECL_ERROR_LATITUDE},
        {0xc2b60000u /* -91 */, 0, DECL_ERROR_LATITUDE},
        {QUIET_NAN, 0, DECL_ERROR_LATITUDE},
        {NEGATIVE_NAN, 0, DECL_ERROR_LATITUDE},
        {INFINITY_BITS, 0, DECL_ERROR_LATITUDE},
        {0, QUIET_NAN, DECL_ERROR_LONGITUDE},
        {0, NEGATIVE_INFINITY, DECL_ERROR_LONGITUDE},
        {0, INFINITY_BITS, DECL_ERROR_LONGITUDE},
        {QUIET_NAN, QUIET_NAN, DECL_ERROR_LATITUDE},
    };
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        float latitude = cases[i].latitude ? from_bits(cases[i].latitude) : through(45.5f);
        float longitude = cases[i].longitude ? from_bits(cases[i].longitude) : through(-122.7f);
        float answer = 0.0f;
        expect(decl_try_lookup(&decl_builtin_table, latitude, longitude, &answer), &answer, cases[i].code,
               15.69f);
        /* Set back before each call: a NaN left by the call before would otherwise pass for this
           one's, while a refused call that writes nothing leaves 0 and is counted as a failure. */
        answer = 0.0f;
        expect(decl_try_value(&decl_builtin_table, latitude, longitude, &answer), &answer, cases[i].code,
               15.69f);
        answer = 0.0f;
        /* 2013.0 lies within the validity of the rates, so only the point can cause a refusal
           here. */
        expect(decl_try_lookup_at(&decl_builtin_table, &zero_rates, latitude, longitude, through(2013.0f),
                                  &answer),
               &answer, cases[i].code, 15.69f);
        /* The float call gives NaN exactly where the code is not DECL_OK. */
        calls++;
        /* Both sides are 0 or 1, so this catches a number given for a refused point as well as a
           NaN given for a good one. */
        if (is_nan_bits(decl_lookup(&decl_builtin_table, latitude, longitude)) != (cases[i].code != DECL_OK))
            failures++;
    }
}

static void table_and_year_cases(void) {
    float answer;
    float latitude = through(45.5f), longitude = through(-122.7f);
    expect(decl_try_lookup(&unknown_form, latitude, longitude, &answer), &answer, DECL_ERROR_FORM, 0);
    expect(decl_try_lookup(&inclination, latitude, longitude, &answer), &answer, DECL_ERROR_QUANTITY, 0);
    expect(decl_try_lookup(&odd_grid, latitude, longitude, &answer), &answer, DECL_ERROR_DESIGN, 0);
    expect(decl_try_value(&odd_grid, latitude, longitude, &answer), &answer, DECL_ERROR_DESIGN, 0);
    /* The one accepted call among these refusals: the packed table without bytes reads as 0. */
    expect(decl_try_value(&inclination, latitude, longitude, &answer), &answer, DECL_OK, 0.0f);
    expect(decl_try_value(&unknown_quantity, latitude, longitude, &answer), &answer, DECL_ERROR_QUANTITY, 0);
    /* Rates are accepted only as the second table of decl_try_lookup_at; asked for as a value of
       their own they are refused. */
    expect(decl_try_value(&zero_rates, latitude, longitude, &answer), &answer, DECL_ERROR_QUANTITY, 0);
    expect(decl_try_lookup_at(&inclination, &zero_rates, latitude, longitude, through(2013.0f), &answer),
           &answer, DECL_ERROR_QUANTITY, 0);
    expect(decl_try_lookup_at(&decl_builtin_table, &other_date_rates, latitude, longitude, through(2013.0f),
                              &answer),
           &answer, DECL_ERROR_RATES, 0);
    /* A declination table in the place of the rates is refused for what it holds, though its date
       is the first table's own. */
    expect(decl_try_lookup_at(&decl_builtin_table, &decl_builtin_table, latitude, longitude, through(2013.0f),
                              &answer),
           &answer, DECL_ERROR_RATES, 0);

    /* The validity is [2010, 2015). */
    static const struct {
        /* Floats of this size are 2^-13 of a year apart, so the rows on either side of 2015 are
           neighbours: about 2014.99988 is answered and 2015 itself refused. */
        uint32_t year;
        enum decl_error code;
    } years[] = {
        {0x44fb4000u /* 2010 */, DECL_OK},
        {0x44fbdfffu /* just below 2015 */, DECL_OK},
        {0x44fbe000u /* 2015 */, DECL_ERROR_YEAR},
        {0x44fb3fffu /* just below 2010 */, DECL_ERROR_YEAR},
        {0xc4fb4000u /* -2010 */, DECL_ERROR_YEAR},
        {QUIET_NAN, DECL_ERROR_YEAR},
        {NEGATIVE_NAN, DECL_ERROR_YEAR},
        {INFINITY_BITS, DECL_ERROR_YEAR},
        {NEGATIVE_INFINITY, DECL_ERROR_YEAR},
    };
    for (unsigned i = 0; i < sizeof years / sizeof years[0]; i++) {
        expect(decl_try_lookup_at(&decl_builtin_table, &zero_rates, latitude, longitude,
                                  from_bits(years[i].year), &answer),
               &answer, years[i].code, 15.69f);
        calls++;
        if (is_nan_bits(decl_lookup_at(&decl_builtin_table, &zero_rates, latitude, longitude,
                                       from_bits(years[i].year))) != (years[i].code != DECL_OK))
            failures++;
    }
}

/* The accepted corners and the positions one step outside each edge pin the grid to 37 rows and 73
   columns, as a step of 5 degrees gives: 180 / 5 + 1 and 360 / 5 + 1. */
static void node_cases(void) {
    static const struct {
        int16_t row, column;
        enum decl_error code;
    } cases[] = {
        {0, 0, DECL_OK},          {36, 72, DECL_OK},        {-1, 0, DECL_ERROR_GRID},
        {37, 0, DECL_ERROR_GRID}, {0, -1, DECL_ERROR_GRID}, {0, 73, DECL_ERROR_GRID},
    };
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        /* A node is an integer and has no NaN, so a refused call must leave 0. Starting from 99
           shows whether it wrote anything. */
        int16_t node = 99;
        enum decl_error got = decl_try_node(&decl_builtin_table, cases[i].row, cases[i].column, &node);
        calls++;
        /* The second half is reached only when the code is the expected one, so decl_node is asked
           only for positions inside the grid. */
        if (got != cases[i].code ||
            node != (got == DECL_OK ? decl_node(&decl_builtin_table, cases[i].row, cases[i].column) : 0))
            failures++;
    }
    int16_t node = 99;
    calls++;
    /* Position 0, 0 exists in any grid, so the refusal has to come from the table's form. */
    if (decl_try_node(&unknown_form, 0, 0, &node) != DECL_ERROR_FORM || node != 0)
        failures++;
    calls++;
    if (decl_try_node(&odd_grid, 0, 0, &node) != DECL_ERROR_DESIGN || node != 0)
        failures++;
}

/* decl_field_check decides on the bits too: a measurement or a point that
 * is not finite is DECL_FIELD_UNKNOWN, never a range's verdict. */
static void field_cases(void) {
    static const struct {
        uint32_t f, i, latitude; /* bits; 0 stands for 0 nT, 0 degrees, 45 N */
        enum decl_field field;
    } cases[] = {
        {0, 0, 0, DECL_FIELD_OK},
        {0x43c78000u /* 399 nT */, 0xc019999au /* -2.4 */, 0, DECL_FIELD_OK},
        {0x43cb0000u /* 406 nT */, 0, 0, DECL_FIELD_F_OUT},
        {0, 0x40400000u /* 3 degrees */, 0, DECL_FIELD_I_OUT},
        {0xc3cb0000u /* -406 nT */, 0x40400000u, 0, DECL_FIELD_BOTH_OUT},
        {QUIET_NAN, 0, 0, DECL_FIELD_UNKNOWN},
        {NEGATIVE_NAN, 0, 0, DECL_FIELD_UNKNOWN},
        {0, INFINITY_BITS, 0, DECL_FIELD_UNKNOWN},
        {NEGATIVE_INFINITY, 0, 0, DECL_FIELD_UNKNOWN},
        {0, QUIET_NAN, 0, DECL_FIELD_UNKNOWN},
        {0, 0, QUIET_NAN, DECL_FIELD_UNKNOWN},
        {0, 0, 0x42b50000u /* 90.5 */, DECL_FIELD_UNKNOWN},
    };
    for (unsigned k = 0; k < sizeof cases / sizeof cases[0]; k++) {
        float f = cases[k].f ? from_bits(cases[k].f) : through(0.0f);
        float i = cases[k].i ? from_bits(cases[k].i) : through(0.0f);
        float latitude = cases[k].latitude ? from_bits(cases[k].latitude) : through(45.0f);
        calls++;
        if (decl_field_check(&zero_total, &zero_inclination, latitude, through(10.0f), f, i) != cases[k].field)
            failures++;
    }
    /* The tables swapped: neither is of its quantity. */
    calls++;
    if (decl_field_check(&zero_inclination, &zero_total, through(45.0f), through(10.0f), through(0.0f),
                         through(0.0f)) != DECL_FIELD_UNKNOWN)
        failures++;
}

/* Gives 0 until fast_math_failures has run, so call that first. */
int fast_math_calls(void) {
    return calls;
}

int fast_math_failures(void) {
    calls = failures = 0;
    point_cases();
    table_and_year_cases();
    node_cases();
    field_cases();
    return failures;
}
