// The model form's bytes (declination.h, DECL_FORM_MODEL) as the core reads
// them: the fixed fields once a call, the coefficients as a stream of bits.
#ifndef DECLINATION_MODEL_READ_H
#define DECLINATION_MODEL_READ_H

#include "interpolate.h"

// The fixed fields, and where the widths and the streams begin.
struct model_frame {
    uint8_t degree;
    bool rates;
    float step, rate_step, radius_km, a_km, e2, lowest_km, highest_km;
    const uint8_t *widths;       // [degree], then the rates' [degree]
    const uint8_t *coefficients; // the main field's stream
    const uint8_t *rate_stream;  // the rates', or null
};

// A little-endian float of the bytes, through the flash read (on the
// Cortex-M4F and little-endian hosts one load, inline).
#if defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 4))) || \
    __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
static inline float read_le_float(const uint8_t *p) {
    uint32_t bits = static_cast<uint32_t>(read_u8(p)) | static_cast<uint32_t>(read_u8(p + 1)) << 8 |
                    static_cast<uint32_t>(read_u8(p + 2)) << 16 | static_cast<uint32_t>(read_u8(p + 3)) << 24;
    return bits_float(bits);
}
#else
static inline __attribute__((always_inline)) float read_le_float(const uint8_t *p) {
    float x;
    __builtin_memcpy(&x, p, sizeof x);
    return x;
}
#endif

// The bits one order's coefficients take in a stream: for m = 0 one
// number a degree, else two, from degree max(1, m) on.
static inline uint16_t stream_bits(const uint8_t *widths, uint8_t degree) {
#if defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 4)))
    uint16_t bits = 0;
    for (uint8_t n = 1; n <= degree; n++)
        bits = static_cast<uint16_t>(bits + (read_u8(widths + n - 1) & DECL_MODEL_WIDTH_BITS) * (2u * n + 1u));
    return bits;
#else
    // In a 32-bit word, the numbers' count 2n + 1 carried: a few
    // instructions a degree, at every call of a table with rates (hosts and
    // the Cortex-M4F; the other devices' figures stand on the loop above).
    uint32_t bits = 0, numbers = 3;
    for (const uint8_t *w = widths, *end = widths + degree; w != end; w++, numbers += 2)
        bits += (read_u8(w) & DECL_MODEL_WIDTH_BITS) * numbers;
    return static_cast<uint16_t>(bits);
#endif
}

// The fields of a table decl_check passed (it holds the byte count to the
// widths, so the streams lie within the bytes).
static inline void read_model_frame(const decl_table *table, model_frame *f) {
    decl_packed p = read_packed(&table->packed);
    const uint8_t *b = p.bytes;
    f->degree = read_u8(b);
    f->rates = (read_u8(b + 1) & 1u) != 0;
    f->step = read_le_float(b + 2);
    f->rate_step = read_le_float(b + 6);
    f->radius_km = read_le_float(b + 10);
    f->a_km = read_le_float(b + 14);
    f->e2 = read_le_float(b + 18);
    f->lowest_km = read_le_float(b + 22);
    f->highest_km = read_le_float(b + 26);
    f->widths = b + DECL_MODEL_HEADER_BYTES;
    f->coefficients = f->widths + (f->rates ? 2 * f->degree : f->degree);
    f->rate_stream = nullptr;
    if (f->rates)
        f->rate_stream = f->coefficients + (stream_bits(f->widths, f->degree) + 7u) / 8u;
}

// A stream of two's complement numbers, high bit first.
#if defined(__AVR__)
// On AVR a shift by a count not known is a loop: the bits go one by one,
// each a shift by one. The number starts as its sign's fill, so that the
// bits shifted in leave it sign-extended.
struct bit_stream {
    const uint8_t *next;
    uint8_t held;  // the byte in hand, its untaken bits high
    uint8_t left;  // how many of them
};

static inline void start_stream(bit_stream *s, const uint8_t *bytes) {
    s->next = bytes;
    s->held = 0;
    s->left = 0;
}

// The next number of `width` bits (0..16), sign-extended.
static inline int16_t take_bits(bit_stream *s, uint8_t width) {
    if (width == 0)
        return 0;
    if (s->left == 0) {
        s->held = read_u8_next(&s->next);
        s->left = 8;
    }
    uint16_t value = (s->held & 0x80u) ? 0xffffu : 0u;
    uint8_t held = s->held, left = s->left;
    for (uint8_t k = 0; k < width; k++) {
        if (left == 0) {
            held = read_u8_next(&s->next);
            left = 8;
        }
        value = static_cast<uint16_t>(value << 1 | held >> 7);
        held = static_cast<uint8_t>(held << 1);
        left--;
    }
    s->held = held;
    s->left = left;
    return static_cast<int16_t>(value);
}
#else
// Elsewhere the bits not yet taken lie at the top of a 32-bit word, a byte
// at a time brought in below them.
struct bit_stream {
    const uint8_t *next;
    uint32_t bits;  // the untaken bits, high
    uint8_t count;  // how many
};

static inline void start_stream(bit_stream *s, const uint8_t *bytes) {
    s->next = bytes;
    s->bits = 0;
    s->count = 0;
}

// The next number of `width` bits (0..16), sign-extended. Inline in the
// Cortex-M0's loops (its one reader here): a call there spills the walk.
static inline __attribute__((always_inline)) int16_t take_bits(bit_stream *s, uint8_t width) {
    if (width == 0)
        return 0;
    while (s->count < width) {
        s->bits |= static_cast<uint32_t>(read_u8_next(&s->next)) << (24 - s->count);
        s->count = static_cast<uint8_t>(s->count + 8);
    }
    // An arithmetic shift of the top bits: their sign comes with them.
    int16_t value = static_cast<int16_t>(static_cast<int32_t>(s->bits) >> (32 - width));
    s->bits <<= width;
    s->count = static_cast<uint8_t>(s->count - width);
    return value;
}
#endif

// The model's own entries (model_field.cpp): on a device linked only by a
// table that names the model form's code, so reached by a weak reference
// from the calls the forms share (form_code.h), and out of line, so that a
// table's lookup keeps its own frame.
enum model_use { MODEL_AT_DATE, MODEL_AT_YEAR };
#if DECL_FORMS_AT_LINK && !defined(DECLINATION_LINKS_MODEL)
#define MODEL_WEAK __attribute__((weak))
#define MODEL_LINKED(entry) (&(entry) != nullptr)
#else
#define MODEL_WEAK
#define MODEL_LINKED(entry) true
#endif

// Every element (quantity 0) or one quantity's, at the tables' height
// (decl_try_field: at height_km); DECL_OK or the code of what was refused,
// every member NaN then.
decl_error model_answer(const decl_table *table, float latitude, float longitude, float height_km, float year,
                        model_use use, uint8_t quantity, decl_elements *out) MODEL_WEAK;

// One quantity's value into *value (NaN where refused), at the tables'
// height.
decl_error model_value(const decl_table *table, float latitude, float longitude, float year, model_use use,
                       uint8_t quantity, float *value) MODEL_WEAK;

// The shared calls on a model-form table (model_entries.cpp), each of the
// call's own arguments, so that the call hands on to it without a frame of
// its own: a table's lookup costs one test more, no register and no stack.
float model_lookup(const decl_table *table, float latitude, float longitude) MODEL_WEAK;
float model_plain_value(const decl_table *table, float latitude, float longitude) MODEL_WEAK;
float model_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                      float year) MODEL_WEAK;
decl_error model_try_lookup(const decl_table *table, float latitude, float longitude, float *degrees) MODEL_WEAK;
decl_error model_try_value(const decl_table *table, float latitude, float longitude, float *value) MODEL_WEAK;
decl_error model_try_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                               float year, float *degrees) MODEL_WEAK;

decl_error check_model_table(const decl_table *table) MODEL_WEAK;

static inline bool is_model_form(const decl_table *table) {
    return read_u8(&table->form) == DECL_FORM_MODEL;
}

// The quiet NaN the calls answer with where they refuse.
static inline float not_a_number() {
    return bits_float(0x7fc00000u);
}

// For a call of a model-form table where no table linked the model: the
// form is one this firmware does not read.
static inline decl_error model_unlinked(float *value) {
    *value = not_a_number();
    return DECL_ERROR_FORM;
}

#endif
