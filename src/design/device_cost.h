// What a table costs on each device: the flash its header takes there and
// the median time of decl_try_lookup, from a model of each form's work
// held to the device benchmark (check_model_cost.cmake in the device
// builds).
#ifndef DESIGN_DEVICE_COST_H
#define DESIGN_DEVICE_COST_H

#include "table_format.h"

enum device_target { TARGET_ATMEGA2560, TARGET_CORTEX_M4F, TARGET_CORTEX_M0 };
constexpr int TARGETS = 3;

// "atmega2560", "cortex-m4f", "cortex-m0" (--target); the title
// ("ATmega2560") and the unit of its figures: simavr counts cycles, qemu
// instructions.
const char *target_name(int target);
const char *target_title(int target);
const char *target_unit(int target);

// The target named so, or -1.
int target_named(const char *name);

// The bytes one struct decl_table takes in the target's flash.
int struct_bytes(int target);

// The bytes a table's arrays and struct take in the target's flash: on
// the ATmega2560 exactly (no padding there), on ARM at most (each array
// rounded up to a word).
int table_flash(const decl_table &table, int target);

// The same for arrays of the given bytes in a table's struct (error
// bounds: their codes).
int arrays_flash(const int bytes[], int count, int target);

// The median cycles (ATmega2560) or instructions (ARM) of decl_try_lookup
// on the table, over the device benchmark's 64 points: each form's fixed
// work and its walk, a unit a nibble of second differences or a byte of
// packed records read from the section's start to both nodes of the cell
// in both rows. 0 for a form the model does not know.
long median_lookup_cost(const decl_table &table, int target);

// How many of those units a lookup at the point reads (the model's input,
// for the tests).
int walk_units(const decl_table &table, double latitude, double longitude);

#endif
