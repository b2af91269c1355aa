// Reading a table's arrays. On AVR they are in program memory and every
// read goes through the flash-read instructions; elsewhere a read is a
// plain load. The core reads a table through nothing else.
#ifndef DECLINATION_TABLE_READ_H
#define DECLINATION_TABLE_READ_H

#include "declination.h"

#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xffff
// Every DECL_FLASH byte (the tables and the forms' codes) lies in
// .progmem.gcc_declination, which avr-gcc's linker script puts right after
// the vectors among the .progmem.gcc* sections, up to __trampolines_start.
// LPM reaches the first 64 KiB, and a pointer's 16 bits name a byte there:
// with any of those sections past the line, a table may be read from
// another's bytes. True when all of them end below it (avr_low_flash.ld
// makes it a link error; a link without that script is refused here, at
// run time, by every call: DECL_ERROR_PLACEMENT). One load of a constant
// the linker fills in.
static inline bool flash_in_reach() {
    uint8_t page;
    __asm__("ldi %0, hh8(__trampolines_start - 1)" : "=d"(page));
    return page == 0;
}
#else
// All of flash is within reach (AVR devices of 64 KiB or less, ARM, hosts).
static inline bool flash_in_reach() {
    return true;
}
#endif

#if defined(__AVR__)

static inline int16_t read_i16(const int16_t *p) {
    return static_cast<int16_t>(pgm_read_word(p));
}
static inline uint8_t read_u8(const uint8_t *p) {
    return pgm_read_byte(p);
}
static inline float read_float(const float *p) {
    return pgm_read_float(p);
}
template<class T>
static inline T *read_pointer(T *const *p) {
    return reinterpret_cast<T *>(pgm_read_word(p));
}

// The element at *p, moving *p on to the next, in post-incrementing flash
// reads.
static inline int16_t read_i16_next(const int16_t **p) {
    int16_t value;
    __asm__("lpm %A0, Z+\n\tlpm %B0, Z+" : "=&r"(value), "+z"(*p));
    return value;
}

// The byte at *p, moving *p on to the next, in one post-incrementing
// flash read.
static inline uint8_t read_u8_next(const uint8_t **p) {
    uint8_t value;
    __asm__("lpm %0, Z+" : "=r"(value), "+z"(*p));
    return value;
}

// The arrays and counts of a packed or second-difference table, in one run
// of post-incrementing flash reads (a pointer is a word here).
static_assert(sizeof(decl_packed) == 10, "five words, in the order read");
static inline decl_packed read_packed(const decl_packed *p) {
    decl_packed d;
    __asm__("lpm %A0, Z+\n\tlpm %B0, Z+\n\t"
            "lpm %A1, Z+\n\tlpm %B1, Z+\n\t"
            "lpm %A2, Z+\n\tlpm %B2, Z+\n\t"
            "lpm %A3, Z+\n\tlpm %B3, Z+\n\t"
            "lpm %A4, Z+\n\tlpm %B4, Z+"
            : "=&r"(d.row_offsets), "=&r"(d.section_offsets), "=&r"(d.bytes), "=&r"(d.row_count),
              "=&r"(d.byte_count), "+z"(p));
    return d;
}

// The record at *p, moving *p on to the next, in one run of
// post-incrementing flash reads.
static inline decl_record read_record_next(const decl_record **p) {
    decl_record r;
    __asm__("lpm %A0, Z+\n\tlpm %B0, Z+\n\t"
            "lpm %A1, Z+\n\tlpm %B1, Z+\n\t"
            "lpm %A2, Z+\n\tlpm %B2, Z+"
            : "=&r"(r.magnitude), "=&r"(r.negative), "=&r"(r.run), "+z"(*p));
    return r;
}

#else

static inline int16_t read_i16(const int16_t *p) {
    return *p;
}
static inline uint8_t read_u8(const uint8_t *p) {
    return *p;
}
static inline float read_float(const float *p) {
    return *p;
}
template<class T>
static inline T *read_pointer(T *const *p) {
    return *p;
}
static inline decl_packed read_packed(const decl_packed *p) {
    return *p;
}
static inline decl_record read_record_next(const decl_record **p) {
    return *(*p)++;
}
static inline int16_t read_i16_next(const int16_t **p) {
    return *(*p)++;
}
static inline uint8_t read_u8_next(const uint8_t **p) {
    return *(*p)++;
}

#endif

// The compressed form's pointers and counts, copied out of the table once
// (on AVR, out of flash) for the decoder to work from.
typedef decl_compressed compressed_arrays;

// False when the table is not in the compressed form: the core reads no
// other, and such a table holds no node it can decode.
bool read_compressed_arrays(const decl_table *table, compressed_arrays *arrays);

// Nodes (row, column) and (row, column + 1) of one row in one walk; for the
// last column, column + 1 is column itself. Every node as decl_node gives it.
void decode_node_pair(const compressed_arrays &arrays, int16_t row, int16_t column, int16_t pair[2]);

// The cell whose south-west corner is (row, column): the pair of row, then
// the pair of row + 1 (of row itself on the last row).
void decode_cell(const compressed_arrays &arrays, int16_t row, int16_t column, int16_t nodes[4]);

#endif
