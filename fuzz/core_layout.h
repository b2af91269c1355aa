// Arbitrary bytes laid out as a struct decl_table of any form, each array
// in a heap block of its own of exactly the count the struct declares, so
// that AddressSanitizer sees any read beyond a count; and the same layout
// written from a table, for the seed corpus.
//
// The layout: a head of fixed size (the struct's scalars, the counts, the
// arrays that are null and the form's code), then each array that is not
// null in the order of the struct, its elements as the host holds them.
// Bytes the input lacks read as 0. The counts are 16 bits, so no block
// passes 5 MB.
#ifndef DECLINATION_FUZZ_CORE_LAYOUT_H
#define DECLINATION_FUZZ_CORE_LAYOUT_H

#include "declination.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The arrays of a table laid out, freed with it.
struct laid_out_table {
    decl_table table;
    void *blocks[9];
    int block_count;
};

// Lays out a table from data[*at..size), advancing *at past what it took.
void lay_out_table(const uint8_t *data, size_t size, size_t *at, laid_out_table *out);
void free_laid_out_table(laid_out_table *t);

// The layout of table appended to *bytes (the seeds).
void write_layout(const decl_table &table, std::string *bytes);

#endif
