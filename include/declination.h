/* declination: magnetic declination from a compressed world table, for
 * hosts and small devices alike.
 *
 * A table is a constant struct decl_table that points at constant arrays.
 * Check it once with decl_check; every other call then trusts it. Nothing
 * is allocated, cached or kept between calls, and no call has state.
 *
 * Each lookup comes in two kinds: decl_try_lookup, decl_try_value and
 * decl_try_lookup_at return an enum decl_error decided on the arguments'
 * bits, which a caller built with -ffast-math still sees; decl_lookup,
 * decl_value and decl_lookup_at return NaN instead, which such a caller
 * cannot test (d != d and isnan(d) are folded to false there).
 *
 * On AVR every table, the struct included, lives in program memory
 * (DECL_FLASH) and is read with the flash-read instruction LPM, which
 * reaches the first 64 KiB of flash only; a table in RAM cannot be passed
 * there. So that a table is read wherever the rest of the firmware puts
 * its own data, DECL_FLASH places it in the section .progmem.gcc_declination,
 * which the linker puts first in flash, right after the interrupt vectors
 * and before any other program-memory data (PROGMEM): 64000 or 96000
 * bytes of other flash data move behind the tables, not under them. The
 * rule is then: all of a firmware's DECL_FLASH data together must end
 * below 0x10000 (some 63 KiB, less the vectors). A firmware linked with
 * the CMake target declination_core gets avr_low_flash.ld on its link
 * line (src/lookup; another build adds that file to its own), and a
 * firmware that breaks the rule is refused at link time with
 * "declination: the tables (DECL_FLASH) end past the first 64 KiB of
 * flash, beyond the core's reach". A firmware linked without it (the
 * core's archive alone, an Arduino sketch) is refused at run time instead:
 * decl_check and every decl_try_* call return DECL_ERROR_PLACEMENT, the
 * float calls NaN, decl_node 0, and no call reads a table or calls through
 * one. The cure is to move flash data out of DECL_FLASH (PROGMEM data
 * lies behind the tables) until the tables end below the line. Define
 * tables with DECL_FLASH, not PROGMEM: PROGMEM data lies where the link
 * order puts it, and nothing checks it. Elsewhere DECL_FLASH is empty.
 *
 * decl_ (DECL_ for macros and enumerators) is the library's prefix for
 * every name it defines, whatever quantity a table holds: declination,
 * inclination, intensity or a rate. Names beginning decl_table_ are left
 * to tables (make_table names its header's table decl_table_today).
 *
 * Usable from C99 and C++ (C++11 and later).
 */
#ifndef DECLINATION_H
#define DECLINATION_H

#include <stdint.h>

#if defined(__AVR__)
#include <avr/pgmspace.h>
/* Not PROGMEM, whose section (.progmem.data) lies wherever the link order
 * puts it: a section of its own, which the linker places first. */
#define DECL_FLASH __attribute__((__section__(".progmem.gcc_declination")))
#else
#define DECL_FLASH
#endif

/* A null pointer for a table's initialiser (the members of the form it is
 * not in): nullptr in C++, where a 0 draws -Wzero-as-null-pointer-constant. */
#if defined(__cplusplus)
#define DECL_NULL nullptr
#else
#define DECL_NULL ((void *)0)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The grid: row r is latitude -90 + 5 r (0..36), column c is longitude
 * -180 + 5 c (0..72); columns 0 and 72 are the same meridian, both stored. */
#define DECL_GRID_STEP 5
#define DECL_GRID_ROWS 37
#define DECL_GRID_COLS 73

/* The compressed form: rows 0..6 and 34..36 are exception rows, stored as
 * magnitudes plus sign bits (ten slots); rows 7..33 are compressed rows, a
 * start value plus delta/run records. */
#define DECL_EXCEPTION_SLOTS 10
#define DECL_COMPRESSED_ROWS 27
#define DECL_SIGN_BYTES 10 /* per exception slot: column c in bit 7 - c % 8 of byte c / 8 */
#define DECL_MAX_RUN 7

/* How the nodes are stored. */
enum decl_form {
    DECL_FORM_COMPRESSED = 1, /* struct decl_compressed */
    DECL_FORM_PACKED = 2,     /* struct decl_packed */
    DECL_FORM_BOUNDS = 3,     /* no nodes: struct decl_bounds alone */
    DECL_FORM_DIFFERENCES = 4, /* second differences, in struct decl_packed */
    DECL_FORM_MODEL = 5        /* the field model's coefficients, in struct decl_packed's bytes */
};

/* What the nodes hold, and in what unit (scale: the quantity's unit per
 * stored unit). Each quantity has one scale, and its nodes one range. */
enum decl_quantity {
    DECL_QUANTITY_DECLINATION = 1,     /* degrees, east positive; scale 1; -180..180 */
    DECL_QUANTITY_INCLINATION = 2,     /* degrees, down positive; scale 1; -90..90 */
    DECL_QUANTITY_HORIZONTAL = 3,      /* horizontal intensity H, nT; scale 10; 0..7000 */
    DECL_QUANTITY_TOTAL = 4,           /* total intensity F, nT; scale 10; 0..7000 */
    DECL_QUANTITY_DECLINATION_RATE = 5 /* arcminutes a year, east positive; scale 1; -1800..1800 */
};

/* The ranges of the nodes in stored units, and the intensities' scale. */
#define DECL_DECLINATION_LIMIT 180 /* -180..180 */
#define DECL_INCLINATION_LIMIT 90  /* -90..90 */
#define DECL_INTENSITY_LIMIT 7000  /* 0..7000, units of 10 nT (the field is below 70000 nT) */
#define DECL_INTENSITY_SCALE 10.0f /* nT per stored unit */
#define DECL_RATE_LIMIT 1800       /* -1800..1800 arcminutes a year */

/* Where a heading from a magnetometer can be trusted, by the horizontal
 * intensity H: below DECL_CAUTION_NT it is weak, below DECL_UNRELIABLE_NT a
 * compass is unreliable. */
#define DECL_CAUTION_NT 6000
#define DECL_UNRELIABLE_NT 2000
/* The tag differs from the function decl_zone, so that C++ can name the
 * type (decl_heading_zone z = decl_zone(...)); it was decl_zone before
 * 0.3. C callers that keep the zone in an int or compare it with the
 * enumerators are unchanged. */
enum decl_heading_zone {
    DECL_ZONE_OK = 0,        /* H at least DECL_CAUTION_NT */
    DECL_ZONE_CAUTION = 1,   /* H below DECL_CAUTION_NT */
    DECL_ZONE_UNRELIABLE = 2 /* H below DECL_UNRELIABLE_NT, or no H to tell */
};

/* A change from one column to the next, handed to run + 1 columns. */
struct decl_record {
    int16_t magnitude; /* |change| */
    int16_t negative;  /* 1 for a negative change; any other value is positive */
    int16_t run;       /* 0..DECL_MAX_RUN */
};

/* The arrays of the compressed form and how many elements each holds. */
struct decl_compressed {
    const int16_t *exceptions;         /* [exception_slots][73] magnitudes */
    const uint8_t *exception_signs;    /* [exception_slots][10] sign bytes */
    const int16_t *row_starts;         /* [compressed_rows] column 0 of each row */
    const int16_t *row_lengths;        /* [compressed_rows] records of each row */
    const struct decl_record *records; /* [record_count], row after row */
    int16_t exception_slots;           /* 10 in a complete table */
    int16_t compressed_rows;           /* 27 in a complete table */
    int16_t record_count;
};

/* The packed form: the same grid in bytes. Every row is cut into
 * sections of DECL_PACKED_SECTION_COLS columns, the last one shorter (on
 * the 5-degree grid DECL_PACKED_SECTIONS of them: 16, 16, 16, 16 and 9
 * columns; on a grid of C columns (C + 15) / 16), and each section is a
 * run of records, one byte each where it fits:
 *
 *   mmmm s rrr   a change of magnitude mmmm (0..14), negative when s is 1,
 *                handed to rrr + 1 columns;
 *   1111 s hhh   followed by one byte m: the node is hhh m (-hhh m when s is
 *                1), one column; every section begins with one. In a
 *                declination table of whole degrees hhh is reserved and 0
 *                (nodes lie within 180); in any other table it is the
 *                node's high bits, so nodes reach +-2047 (a rate table,
 *                +-1800; declination in quarter degrees, +-720).
 *
 * A node is the section's first node plus the changes up to it; in a
 * declination table brought round by a turn (360 degrees) when that lies
 * beyond 180 degrees or below -180: declination wraps at the half turn.
 * Other quantities do not wrap. Row r takes bytes row_offsets[r] up to
 * row_offsets[r + 1]; its section k > 0 begins section_offsets[(S - 1) r +
 * k - 1] bytes after the row's first, S the sections of a row (a row never
 * takes more than 146 bytes). A grid of more than 73 columns is not held.
 * section_offsets is never null in the packed form (decl_check:
 * DECL_ERROR_OFFSETS); in the second-difference form null means whole rows. */
#define DECL_PACKED_SECTIONS 5
#define DECL_PACKED_SECTION_COLS 16

struct decl_packed {
    const uint16_t *row_offsets;    /* [row_count + 1]; the last is byte_count */
    const uint8_t *section_offsets; /* [row_count][sections - 1]; second differences: null, whole rows */
    const uint8_t *bytes;           /* [byte_count] */
    int16_t row_count;              /* the grid's rows in a complete table */
    int16_t byte_count;
};

/* Error bounds: how far a table's lookup may lie from its model, one byte
 * for each block of the sphere, and how far the model itself lies from the
 * real field (its publisher's error model). The sphere is cut into `rows`
 * blocks of latitude, 180 / rows degrees each from -90, and `columns`
 * blocks of longitude, 360 / columns degrees each from -180; block (r, c)
 * is codes[r * columns + c], and a point on a block's north or east edge
 * belongs to the block beyond it (latitude 90 and longitude 180 to the
 * last). Code k bounds the lookup's error anywhere in its block by
 * unit * 2^(k / DECL_BOUND_STEPS), in the quantity's unit: degrees or nT.
 *
 * The model's error is sqrt(model_error^2 + (model_error_h / H)^2), H the
 * horizontal intensity in nT; model_error_h is declination's alone (0 for
 * the other quantities), and 0 and 0 say nothing of the model's error. */
#define DECL_BOUND_STEPS 8 /* codes to a doubling: each code 9 % above the last */
#define DECL_BOUND_MAX_ROWS 180
#define DECL_BOUND_MAX_COLUMNS 360

struct decl_bounds {
    const uint8_t *codes; /* [rows * columns]; null: no bounds */
    float unit;           /* the bound of code 0, above 0 */
    int16_t rows;         /* 1..DECL_BOUND_MAX_ROWS */
    int16_t columns;      /* 1..DECL_BOUND_MAX_COLUMNS */
    float model_error;    /* degrees or nT, at least 0 */
    float model_error_h;  /* degrees times nT, at least 0 */
};

/* The grid a table says for itself. Row r is latitude first_latitude +
 * step r, from pole to pole (180 / step + 1 rows); column c is longitude
 * first_longitude + step c, round the whole turn (360 / step + 1 columns,
 * the first meridian stored again last). A node holds the quantity's value
 * in units of scale / node_divisions: 1 the quantity's whole units, 2
 * halves, 4 quarters. All zero is DECL_GRID_STEP degrees from -90 and -180
 * in whole units: every table written before tables said their grid. */
#define DECL_MIN_GRID_STEP 5 /* step divides 90 and is at least this */
#define DECL_MAX_NODE_DIVISIONS 4
struct decl_grid {
    uint8_t step;            /* degrees between rows and between columns; 0: DECL_GRID_STEP */
    uint8_t node_divisions;  /* 1..DECL_MAX_NODE_DIVISIONS; 0 as 1 */
    int16_t first_latitude;  /* -90; 0 when step is 0 */
    int16_t first_longitude; /* a multiple of step in -180..180 - step; 0 when step is 0 (-180) */
};

/* The second-difference form, for nodes finer than whole degrees, in the
 * arrays of struct decl_packed: every row is cut into sections of
 * DECL_PACKED_SECTION_COLS columns as in the packed form, each a
 * byte-aligned run of nibbles, high nibble first, the last byte padded with
 * 0: three for its first node, a 12-bit two's complement number (nodes lie
 * within +-2047), then one code a column for the rest:
 *     n = 0..14    the second difference n - 7 (-7..7);
 *     n = 15       followed by two nibbles, an 8-bit two's complement
 *                  number: the second difference (-127..127), or for -128
 *                  three nibbles more, the second difference as a 12-bit
 *                  two's complement number (-2048..2047).
 *
 * A column's difference is the column before's plus its second difference
 * (0 before the section's second column), and its node the node before
 * plus its difference; in a declination table brought round by a turn (360
 * degrees in stored units) when that lies beyond 180 degrees or below -180.
 * The offsets are the packed form's, or section_offsets is null: whole rows,
 * each one section of every column but the last, the first meridian again,
 * whose node is the first column's (fewer bytes; a lookup walks the row from
 * its start). */

/* The model form: no grid, the field model itself, evaluated at the
 * point. Its coefficients are the Schmidt semi-normalised Gauss
 * coefficients of a spherical-harmonic model to some degree N, at the
 * table's date (their epoch), with or without their yearly rates; the
 * table's valid_from and valid_until are the years the model answers for.
 * It is held in the arrays of struct decl_packed: bytes and byte_count, the
 * other members null and 0. The bytes, little-endian:
 *
 *   0       the degree N, 1..DECL_MODEL_MAX_DEGREE
 *   1       flags: bit 0 set when rates (secular variation) follow; the
 *           other bits 0
 *   2..5    float: the coefficient step, nT per stored unit
 *   6..9    float: the rate step, nT a year per stored unit (0 without rates)
 *   10..13  float: the reference radius in km (6371.2)
 *   14..17  float: the ellipsoid's semi-major axis in km (6378.137)
 *   18..21  float: the ellipsoid's squared eccentricity (0.00669438)
 *   22..25  float: the lowest height answered, km above the ellipsoid
 *   26..29  float: the highest height answered
 *   30..    N bytes, one per degree n = 1..N, each the bit width of the
 *           degree's coefficients (its low five bits, 0..DECL_MODEL_MAX_WIDTH)
 *           and the degree's step shift k (its high three, 0..7: the
 *           degree's step is the step over 2^k), then with rates N of the
 *           rates'
 *   then    the coefficients, a stream of two's complement numbers of their
 *           degree's width, high bit first, padded with 0 to a byte: for
 *           order m = 0..N, for degree n = max(1, m)..N, g(n, m) and, for
 *           m > 0, h(n, m): N (N + 2) numbers, in the order the evaluator
 *           takes them
 *   then    with rates, theirs in the same order and widths of their own.
 *
 * A coefficient is its number times its degree's step (nT); at a year t it
 * is that plus (t - date) times its rate's number times its degree's rate
 * step. The point's
 * geodetic latitude and height go to geocentric coordinates on the
 * ellipsoid; the field is along the geodetic north, east and down. The
 * lookups answer at DECL_MODEL_HEIGHT_KM, the height of the tables'
 * points, and at the table's date; decl_try_lookup_at and decl_try_field at
 * any year within the validity (a model without rates only at its date). */
#define DECL_MODEL_MAX_DEGREE 13
#define DECL_MODEL_MAX_WIDTH 16
#define DECL_MODEL_WIDTH_BITS 0x1f /* a degree's byte: its width; the rest, shifted by 5, its step shift */
#define DECL_MODEL_MAX_YEARS 10 /* the longest validity */
#define DECL_MODEL_HEADER_BYTES 30
#define DECL_MODEL_HEIGHT_KM 0.1f

/* A table: the member its form names holds the nodes (packed for the
 * second differences too); the other is unused
 * (all zero). A table of any form may carry the bounds of its own lookup's
 * error in `bounds` (all zero: none); a table of the form DECL_FORM_BOUNDS
 * holds nothing else, for a table that carries no bounds itself. */
struct decl_table {
    uint8_t form;     /* enum decl_form */
    uint8_t quantity; /* enum decl_quantity */
    float scale;      /* the quantity's unit per stored unit */
    float date;       /* the decimal year the nodes stand for */
    /* The years a rate table may carry its table to, [valid_from,
     * valid_until): the model's validity. 0 and 0 where not said. */
    float valid_from;
    float valid_until;
    struct decl_compressed compressed;
    struct decl_packed packed;
    struct decl_bounds bounds;
    struct decl_grid grid; /* all zero: the 5-degree grid of whole units */
    /* The code of the table's form: &decl_compressed_code,
     * &decl_packed_code, &decl_packed_grid_code (a packed table of a grid
     * other than the 5-degree one of whole units, whose reading it links
     * too) or &decl_differences_code (make_table's headers and the built-in
     * table name
     * theirs). A firmware links the decoder and the check of the forms its
     * tables name and no other; on a device (AVR, or ARM without an
     * operating system) the calls read a table through the code it names,
     * and a table that names none, or another form's, is of a form they do
     * not read: DECL_ERROR_FORM from decl_check, NaN from the lookups.
     * Hosts read every form whatever it names. */
    const struct decl_form_code *form_code;
};

/* The code of each form (see form_code above). */
struct decl_form_code;
extern const struct decl_form_code decl_compressed_code DECL_FLASH;
extern const struct decl_form_code decl_packed_code DECL_FLASH;
extern const struct decl_form_code decl_differences_code DECL_FLASH;
extern const struct decl_form_code decl_packed_grid_code DECL_FLASH; /* packed, of another grid */
extern const struct decl_form_code decl_model_code DECL_FLASH;       /* the model form */

/* What decl_check finds wrong, the first problem only. */
enum decl_error {
    DECL_OK = 0,
    DECL_ERROR_FORM = 1,           /* a form, quantity or scale this core does not read */
    DECL_ERROR_SHAPE = 2,          /* not every exception slot or compressed row is there */
    DECL_ERROR_MAGNITUDE = 3,      /* an exception row's node outside the quantity's range */
    DECL_ERROR_SIGN_BYTE = 4,      /* low bits set in the byte that holds column 72 alone */
    DECL_ERROR_ROW_LENGTH = 5,     /* a row with no records, or records past the end */
    DECL_ERROR_FIRST_RECORD = 6,   /* a row whose first change is not 0 */
    DECL_ERROR_RECORD = 7,         /* magnitude beyond the range's width (360 for declination),
                                      negative not 0 or 1, run outside 0..7 */
    DECL_ERROR_LAST_RECORD = 8,    /* column 72 without a record of its own */
    DECL_ERROR_COLUMNS = 9,        /* a row's records do not cover exactly 73 columns */
    DECL_ERROR_EXTRA_RECORDS = 10, /* records beyond the last row */
    DECL_ERROR_RANGE = 11, /* a compressed row's node, or a packed one of a quantity that does not wrap,
                              outside the quantity's range */
    DECL_ERROR_OFFSETS =
        12, /* packed or second differences: row or section offsets out of order or past the bytes */
    DECL_ERROR_LITERAL = 13, /* packed: a section not opened by a node, or one outside the quantity's range,
                                cut short or with reserved bits */
    DECL_ERROR_SECTION = 14, /* packed: a section whose records do not cover exactly its columns */
    DECL_ERROR_RATES = 15,   /* not a rate table of this table: another quantity or date, a step not a
                                multiple of the table's, or no validity */
    /* What the status calls (decl_try_*) find wrong with their arguments. */
    DECL_ERROR_LATITUDE = 16,  /* a latitude outside -90..90, or not finite */
    DECL_ERROR_LONGITUDE = 17, /* a longitude that is not finite */
    DECL_ERROR_YEAR = 18,      /* a year outside the rate table's validity, or not finite */
    DECL_ERROR_QUANTITY = 19,  /* a table of a quantity the call does not answer for */
    DECL_ERROR_GRID = 20,      /* a row or column outside the grid */
    /* What decl_try_uncertainty finds wrong with its tables. */
    DECL_ERROR_BOUNDS = 21,         /* error bounds missing, not of this table (another quantity or date), or
                                       with a block count, unit or model term outside its range */
    DECL_ERROR_NO_MODEL_ERROR = 22, /* a table of H given, but the bounds say nothing of the model's error */
    DECL_ERROR_NO_FIELD = 23,       /* a table of H that gives no H at the point */
    DECL_ERROR_DESIGN = 24,         /* a grid step, first node or node step this core does not read, or a grid
                                       the form cannot hold */
    DECL_ERROR_DIFFERENCES = 25,    /* second differences: a section cut short, with bytes past its columns or
                                       padding not 0, or a node outside the quantity's range */
    DECL_ERROR_PLACEMENT = 26,      /* ATmega2560: the tables (DECL_FLASH) end past the first 64 KiB of flash,
                                       beyond the core's reach; every call refuses every table */
    /* The model form. */
    DECL_ERROR_HEIGHT = 27,         /* decl_try_field: a height outside the model's limits, or not finite */
    DECL_ERROR_MODEL_DEGREE = 28,   /* a degree outside 1..DECL_MODEL_MAX_DEGREE */
    DECL_ERROR_MODEL_WIDTHS = 29,   /* a bit width above DECL_MODEL_MAX_WIDTH */
    DECL_ERROR_MODEL_COUNTS = 30,   /* a byte count other than the degree and widths take, padding or flag
                                       bits not 0, or members of the other forms not empty */
    DECL_ERROR_MODEL_EPOCH = 31,    /* a date (the coefficients' epoch) not finite or outside the validity */
    DECL_ERROR_MODEL_VALIDITY = 32, /* a validity not finite, empty, or longer than DECL_MODEL_MAX_YEARS */
    DECL_ERROR_MODEL_FRAME = 33     /* a step, reference radius, ellipsoid or height limit out of range */
};

/* Checks what the table builder guarantees of every table it writes, its
 * error bounds included (DECL_ERROR_BOUNDS). 0 (DECL_OK) or the enum
 * decl_error of the first problem. Call it once, at start-up, for a table
 * that did not come from this project's builder: it reads every byte.
 * Cost on the built-in grid, and the stack it takes (the device benchmark,
 * docs/benchmarks.md; qemu counts instructions, not cycles); decl_check_rates
 * checks both tables. A test of each device build holds these figures to
 * its benchmark:
 * | target | call | cycles (AVR) / instructions (ARM) | at 16 MHz | stack |
 * |---|---|---|---|---|
 * | ATmega2560 | `decl_check`, compressed | 260859 | 16.3 ms | 98 |
 * | ATmega2560 | `decl_check`, packed | 215723 | 13.5 ms | 88 |
 * | ATmega2560 | `decl_check_rates`, packed table and packed rates | 443934 | 27.7 ms | 141 |
 * | Cortex-M4F | `decl_check`, compressed | 56155 |  | 164 |
 * | Cortex-M4F | `decl_check`, packed | 68770 |  | 156 |
 * | Cortex-M4F | `decl_check_rates`, packed table and packed rates | 142892 |  | 212 |
 * | Cortex-M0 | `decl_check`, compressed | 77247 |  | 176 |
 * | Cortex-M0 | `decl_check`, packed | 84176 |  | 160 |
 * | Cortex-M0 | `decl_check_rates`, packed table and packed rates | 176189 |  | 216 |
 */
enum decl_error decl_check(const struct decl_table *table);

/* The node at grid row 0..36, column 0..72 (on a grid of another step,
 * its own rows and columns), in stored units. A row or
 * column outside the grid gives 0, as does a form this core does not read
 * (decl_try_node tells those apart from a node of 0). On any table,
 * checked or not, no read leaves the counts it gives: missing data reads
 * as 0, a row cut short gives the value reached by then, and the sum wraps
 * to 16 bits. */
int16_t decl_node(const struct decl_table *table, int16_t row, int16_t column);

/* decl_node with a status: DECL_OK and the node in *node, or
 * DECL_ERROR_FORM for a form this core does not read, DECL_ERROR_DESIGN
 * for a grid it does not read in that form, DECL_ERROR_GRID for a row or
 * column outside the table's grid (DECL_ERROR_PLACEMENT before all, on the
 * ATmega2560); *node is 0 then. */
enum decl_error decl_try_node(const struct decl_table *table, int16_t row, int16_t column, int16_t *node);

/* The declination in degrees at a point, interpolated bilinearly between
 * the four nodes around it; nodes more than half a turn apart are taken the
 * short way round, and the result lies within -180..180. Longitude wraps
 * (200 is -160). A latitude outside -90..90, or a value that is not finite,
 * gives NaN and reads nothing; so does a table of another quantity. */
float decl_lookup(const struct decl_table *table, float latitude, float longitude);

/* The value of any quantity at a point, interpolated bilinearly as
 * decl_lookup does: declination or inclination in degrees, intensity in nT
 * (the stored value times the scale). Only declination is taken the short
 * way round; the others are interpolated plainly. NaN where decl_lookup
 * gives NaN, and for a quantity this core does not know. */
float decl_value(const struct decl_table *table, float latitude, float longitude);

/* How far a heading can be trusted at a point, from a table of the
 * horizontal intensity: DECL_ZONE_OK, DECL_ZONE_CAUTION or
 * DECL_ZONE_UNRELIABLE. A table of another quantity, or a point decl_value
 * gives NaN for, answers DECL_ZONE_UNRELIABLE: nothing vouches for the
 * heading there. */
enum decl_heading_zone decl_zone(const struct decl_table *table_of_H, float latitude, float longitude);

/* A declination table and the rate table of its nodes (quantity
 * DECL_QUANTITY_DECLINATION_RATE, the same date, a validity, a grid of the
 * table's step or a multiple of it, e.g. 10-degree rates beside a 5-degree
 * table): 0 when they belong together and both pass decl_check, else
 * DECL_ERROR_FORM for a table decl_lookup_at does not read (such as a
 * bounds table), DECL_ERROR_RATES for a pair that does not belong together
 * (or whose date is not finite), or the first problem decl_check finds. */
enum decl_error decl_check_rates(const struct decl_table *table, const struct decl_table *rates);

/* The declination in degrees at a point at a decimal year within the rate
 * table's validity: each of the four nodes moved by its rate times the
 * years since the table's date, then interpolated as decl_lookup does (the
 * half-turn rule on the moved nodes). With rates on a coarser grid, the
 * table's value at the point moved by the rate grid's bilinear rate there
 * times the years, within -180..180. A year outside the
 * validity, a rate table that does not belong to the table, or what
 * decl_lookup refuses, gives NaN. */
float decl_lookup_at(const struct decl_table *table, const struct decl_table *rates, float latitude,
                     float longitude, float year);

/* The same three lookups with a status, for callers that must know what
 * was refused and why. Each returns DECL_OK with the answer in its last
 * argument, or the code of the first thing wrong, in this order:
 *   DECL_ERROR_PLACEMENT  ATmega2560: the tables lie out of the core's
 *                         reach (see DECL_FLASH above), whatever the table
 *   DECL_ERROR_QUANTITY   decl_try_lookup and decl_try_lookup_at: not a
 *                         declination table; decl_try_value: a quantity
 *                         it does not know
 *   DECL_ERROR_RATES      decl_try_lookup_at: not a rate table of this
 *                         table (quantity, date, grid, or no validity)
 *   DECL_ERROR_YEAR       decl_try_lookup_at: a year outside
 *                         [valid_from, valid_until), or not finite
 *   DECL_ERROR_LATITUDE   a latitude outside -90..90, or not finite
 *   DECL_ERROR_LONGITUDE  a longitude that is not finite
 *   DECL_ERROR_FORM       a form this core does not read
 *   DECL_ERROR_DESIGN     a grid this core does not read in the form
 * The answer is then NaN: exactly what the float calls return. Every code
 * is decided on the bits of the arguments, never by a float comparison or
 * NaN test, so a caller built with -ffast-math (where d != d and isnan(d)
 * are folded to false) sees every refusal. Test the code, not the value. */
enum decl_error decl_try_lookup(const struct decl_table *table, float latitude, float longitude,
                                float *degrees);
enum decl_error decl_try_value(const struct decl_table *table, float latitude, float longitude, float *value);
enum decl_error decl_try_lookup_at(const struct decl_table *table, const struct decl_table *rates,
                                   float latitude, float longitude, float year, float *degrees);

/* The uncertainty of a table's answer at a point, in the quantity's unit
 * (degrees for declination and inclination, nT for an intensity), into
 * *uncertainty: the bound on the table's own
 * error there (error_bounds: the table's own bounds, as the table itself or
 * a table of the form DECL_FORM_BOUNDS of the same quantity and date)
 * combined as a root of summed squares with the model's error at the H the
 * table of H gives. A declination's is at most 180 degrees, which it is
 * where H is 0. With table_of_H null, the table's bound alone. DECL_OK, or
 * the first of DECL_ERROR_BOUNDS, DECL_ERROR_LATITUDE, DECL_ERROR_LONGITUDE,
 * DECL_ERROR_NO_MODEL_ERROR, DECL_ERROR_QUANTITY (a table of H that is not
 * one) or DECL_ERROR_NO_FIELD, and then *uncertainty is NaN (DECL_ERROR_PLACEMENT
 * too). The tables are trusted as decl_check passed them. */
enum decl_error decl_try_uncertainty(const struct decl_table *table, const struct decl_table *error_bounds,
                                     const struct decl_table *table_of_H, float latitude, float longitude,
                                     float *uncertainty);

/* Whether a measured field is the one expected at a point: the total
 * intensity within DECL_FIELD_FACTOR times the model's error plus the F
 * table's bound of the table's F, and the inclination likewise of the
 * table's I. Both tables carry their bounds and the model's error
 * (make_table --error-bounds); the model's own field passes wherever the
 * bounds hold. A magnetometer outside the range is near iron or badly
 * calibrated. */
#define DECL_FIELD_FACTOR 3 /* the model's error three times over */
enum decl_field {
    DECL_FIELD_OK = 0,
    DECL_FIELD_F_OUT = 1,    /* the total intensity outside its range */
    DECL_FIELD_I_OUT = 2,    /* the inclination outside its range */
    DECL_FIELD_BOTH_OUT = 3, /* both: DECL_FIELD_F_OUT | DECL_FIELD_I_OUT */
    DECL_FIELD_UNKNOWN = 4   /* nothing to judge by: a table of another quantity or without bounds and the
                                model's error, a point decl_value refuses, or a measurement not finite */
};
/* Every answer is decided on the bits of the measurement and the table's
 * value, so a core or a caller built with -ffast-math sees
 * DECL_FIELD_UNKNOWN for a measurement that is not finite. The result was
 * an int in 0.2; C callers that keep it in an int are unchanged. */
enum decl_field decl_field_check(const struct decl_table *table_of_F, const struct decl_table *table_of_I,
                                 float latitude, float longitude, float measured_F_nT, float measured_I_degrees);

/* The whole field of a model-form table at a point: north X, east Y and
 * down Z, the horizontal and total intensity H and F in nT, declination D
 * and inclination I in degrees (D east, I down positive). */
struct decl_elements {
    float x, y, z, h, f, d, i;
};

/* The field of a model-form table at a geodetic latitude and longitude
 * (degrees), a height above the ellipsoid (km) and a decimal year: DECL_OK,
 * or DECL_ERROR_FORM (not a model-form table), DECL_ERROR_YEAR (outside
 * [valid_from, valid_until), not finite, or, for a model without rates,
 * another year than its date), DECL_ERROR_HEIGHT (outside the model's
 * heights, or not finite), DECL_ERROR_LATITUDE, DECL_ERROR_LONGITUDE, and
 * then every member of *out is NaN. Decided on the bits, as the other
 * status calls. At a geographic pole the field is taken 1e-5 degree
 * toward the equator along the given meridian, where D is defined. */
enum decl_error decl_try_field(const struct decl_table *table, float latitude, float longitude,
                               float height_km, float year, struct decl_elements *out);

/* The table built into the tool: 2012.5, from the 2010 model. */
extern const struct decl_table decl_builtin_table DECL_FLASH;

#ifdef __cplusplus
}
#endif

#endif
