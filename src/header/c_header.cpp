/*
 * Turns a grid of nodes, or a table made already, into C text on disk. The table is built first in
 * the requested form and checked; a rate table and error bounds are then added if asked for, each
 * checked in its turn. Accuracy and flash sizes are measured last, because the comment at the head
 * of the header reports them. Only then are files opened, so a table that fails a check leaves the
 * targets as they were. Failures return false with a reason in why.
 */
#include "c_header.h"

#include "atomic_file.h"
#include "error_bounds.h"
#include "file_pair.h"
#include "header_comment.h"
#include "header_measure.h"
#include "quantity.h"
#include "table_compressor.h"
#include "table_packer.h"
#include "table_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The compressed form of grid as a table of quantity.
static decl_table compressed_view(const node_grid &grid, int quantity, table_text *text) {
    // The date and the years of validity are zeros for now; write_c_header sets them with a second
    // table_of.
    compress_grid(grid, text);
    return table_of(view_of(*text), quantity, 0.0f, 0.0f, 0.0f);
}

// The files of one run, replaced as one (file_pair.h): every byte of both
// is written and flushed before either replaces its target.
static bool write_files(const header_request &request, const decl_table &table, const decl_table *rates,
                        const header_facts &facts, char *why, int why_size) {
    const char *path = request.path, *source_path = request.source_path, *name = request.name;
    atomic_file files[2];
    const char *paths[2] = {path, source_path};
    int count = source_path != nullptr ? 2 : 1;
    if (count == 1 && !file_pair_none_unfinished(path, why, why_size))
        return false;
    for (int i = 0; i < count; ++i)
        if (!atomic_file_open(&files[i], paths[i])) {
            // The reason is formatted before the discards, whose own calls may change errno.
            std::snprintf(why, why_size, "%s: cannot write: %s", paths[i], std::strerror(errno));
            for (int k = 0; k < i; ++k)
                atomic_file_discard(&files[k]);
            return false;
        }
    write_header_comment(files[0].stream, request, table, rates, facts);
    std::fputc('\n', files[0].stream);
    if (source_path == nullptr) {
        write_header_body(files[0].stream, name, table, rates);
    } else {
        // With a source the header only declares, so it needs to know just which optional tables
        // exist; non-null codes stand for the error bounds.
        write_declarations(files[0].stream, name, rates != nullptr, table.bounds.codes != nullptr);
        std::fprintf(files[1].stream,
                     "/* %s: the tables that %s declares, written by make_table\n"
                     " * with it (see its comment). Compile and link it once. */\n\n",
                     name, file_name_of(path));
        write_source_body(files[1].stream, path, name, table, rates);
    }
    if (count == 2)
        return file_pair_commit(files, why, why_size);
    // snprintf returns the length of the message, even one cut to why_size, so the comparison
    // gives false.
    if (!atomic_file_commit(&files[0]))
        return std::snprintf(why, why_size, "%s: cannot write: %s", path, std::strerror(errno)) < 0;
    return true;
}

bool write_c_header(const header_request &request, header_facts *facts, char *why, int why_size) {
    // The tables are made here and live until the files are written.
    packed_table packed_form, packed_rates;
    table_text compressed_form, rate_form;
    error_bounds measured;
    const node_grid &grid = *request.grid;
    const int quantity = request.quantity, form = request.form;
    const table_design &design = request.design;
    decl_table table, rate_table;
    // True for second differences too, which sends their rates through pack_quantity below.
    const bool packed = form != DECL_FORM_COMPRESSED;
    // A table made already goes before form and design, and keeps its own date; form still decides
    // how its rates are stored.
    if (request.made != nullptr) {
        table = *request.made;
    } else if (form == DECL_FORM_DIFFERENCES) {
        if (!pack_differences(grid, quantity, &packed_form, &table, design)) {
            std::snprintf(why, why_size, "a second difference lies beyond what the form holds");
            return false;
        }
    } else if (packed) {
        if (!pack_quantity(grid, quantity, &packed_form, &table, design)) {
            std::snprintf(why, why_size, "a node lies beyond what the packed form holds");
            return false;
        }
    } else if (design.is_default()) {
        table = compressed_view(grid, quantity, &compressed_form);
    } else {
        std::snprintf(why, why_size, "the compressed form holds the 5-degree grid of whole units alone");
        return false;
    }
    // strtod needs a date_text that is not null here; "2025.5" gives 2025.5, and text that is no
    // number gives 0.
    if (request.made == nullptr)
        table = table_of(table, quantity, static_cast<float>(std::strtod(request.date_text, nullptr)), 0.0f,
                         0.0f);
    if (int error = decl_check(&table)) {
        std::snprintf(why, why_size, "the table is not valid: %s", table_error_text(error));
        return false;
    }
    *facts = header_facts{};
    // The texts are borrowed, not copied: they must outlive facts.
    facts->model_name = request.model_name;
    facts->date_text = request.date_text;
    facts->fitted = request.fitted;
    facts->choice = request.choice;
    if (const header_rates *rates = request.rates) {
        // The rates take the table's form; beside second differences, and
        // on a grid of their own, the packed form (whole arcminutes).
        const table_design rate_design = {rates->step != 0 ? rates->step : design.step, rates->divisions};
        // A step of 0 takes the table's own. A compressed 5-degree table with rates every 10
        // degrees fails is_default, so its rates are packed.
        if (!packed && rate_design.is_default())
            rate_table = compressed_view(*rates->grid, DECL_QUANTITY_DECLINATION_RATE, &rate_form);
        else if (!pack_quantity(*rates->grid, DECL_QUANTITY_DECLINATION_RATE, &packed_rates, &rate_table,
                                rate_design)) {
            std::snprintf(why, why_size, "a rate lies beyond what the packed form holds");
            return false;
        }
        // The rates carry the table's date, so this must follow the step that sets it.
        rate_table = table_of(rate_table, DECL_QUANTITY_DECLINATION_RATE, table.date, rates->valid_from,
                              rates->valid_until);
        if (int error = decl_check_rates(&table, &rate_table)) {
            std::snprintf(why, why_size, "the rate table is not valid: %s", table_error_text(error));
            return false;
        }
        facts->rate_bytes = table_bytes(rate_table);
    }

    if (const header_bounds *bounds = request.bounds) {
        measure_error_bounds(table, *request.field, &measured);
        table.bounds = bounds_view(measured, bounds->model_error, bounds->model_error_h);
        // The check above ran before these bounds were attached, so the table is checked again
        // with them.
        if (int error = decl_check(&table)) {
            std::snprintf(why, why_size, "the error bounds are not valid: %s", table_error_text(error));
            return false;
        }
        facts->bounds_median = median_bound(measured);
        facts->bounds_bytes = BOUND_BLOCKS;
    }

    measure_header_accuracy(table, *request.field, facts);
    facts->bytes = table_bytes(table);
    for (int t = 0; t < TARGETS; ++t) {
        facts->flash_bytes[t] = table_flash(table, t);
        if (request.rates != nullptr)
            facts->flash_bytes[t] += table_flash(rate_table, t);
        // The codes count as a single array, of the size stored in facts above.
        if (request.bounds != nullptr)
            facts->flash_bytes[t] += arrays_flash(&facts->bounds_bytes, 1, t);
    }
    return write_files(request, table, request.rates != nullptr ? &rate_table : nullptr, *facts, why, why_size);
}
