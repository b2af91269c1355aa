# cmake -DKIND=literals|changes -DNAME= -DOUT= -P worst_packed.cmake
#
# A packed declination table of the 5-degree grid that makes every walk as
# long as the form allows, for the bound on a packed lookup's cost over
# every table of the form (make_table's headers state it): every column
# its own record, so that a walk to the last column of a section reads 16
# records and then the next section's first. KIND literals: every node a
# node record (two bytes), 179 or -179 by turns along rows and columns, so
# that every cell's nodes lie across the half turn; changes: each section
# a node record of -166 and then changes of 14 and -14 by turns.
set(rows 37)
set(columns 73)
set(bytes "")
set(row_offsets "0")
set(section_offsets "")
set(count 0)
math(EXPR last_row "${rows} - 1")
math(EXPR last_column "${columns} - 1")
foreach(r RANGE ${last_row})
  set(row_start ${count})
  foreach(c RANGE ${last_column})
    math(EXPR in_section "${c} % 16")
    if(in_section EQUAL 0 AND c GREATER 0)
      math(EXPR offset "${count} - ${row_start}")
      string(APPEND section_offsets "${offset}, ")
    endif()
    if(KIND STREQUAL "literals")
      math(EXPR parity "(${r} + ${c}) % 2")
      if(parity EQUAL 0)
        string(APPEND bytes "240, 179, ")
      else()
        string(APPEND bytes "248, 179, ")
      endif()
      math(EXPR count "${count} + 2")
    elseif(in_section EQUAL 0)
      string(APPEND bytes "248, 166, ")
      math(EXPR count "${count} + 2")
    else()
      math(EXPR parity "${in_section} % 2")
      if(parity EQUAL 1)
        string(APPEND bytes "224, ")  # +14, one column
      else()
        string(APPEND bytes "232, ")  # -14, one column
      endif()
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  string(APPEND row_offsets ", ${count}")
endforeach()
string(TOUPPER ${NAME} guard)
file(WRITE ${OUT} "/* ${NAME}: the packed form's longest walks (device/bench/worst_packed.cmake, ${KIND}). */
#ifndef ${guard}_H
#define ${guard}_H

#include \"declination.h\"

static const uint16_t ${NAME}_row_offsets[${rows} + 1] DECL_FLASH = {${row_offsets}};
static const uint8_t ${NAME}_section_offsets[] DECL_FLASH = {${section_offsets}};
static const uint8_t ${NAME}_bytes[${count}] DECL_FLASH = {${bytes}};
static const struct decl_table ${NAME} DECL_FLASH = {
    DECL_FORM_PACKED, DECL_QUANTITY_DECLINATION, 1.0f, 2012.5f, 0.0f, 0.0f,
    {DECL_NULL, DECL_NULL, DECL_NULL, DECL_NULL, DECL_NULL, 0, 0, 0},
    {${NAME}_row_offsets, ${NAME}_section_offsets, ${NAME}_bytes, ${rows}, ${count}},
    {DECL_NULL, 0.0f, 0, 0, 0.0f, 0.0f},
    {0, 0, 0, 0},
    &decl_packed_code};

#endif
")
