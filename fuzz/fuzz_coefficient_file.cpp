// load_field_model on any bytes as a coefficient file, in either format. A
// file it reads has 1 to FIELD_MAX_BLOCKS models of degree 1 to
// FIELD_MAX_DEGREE in the order of their dates and a validity that is not
// empty, and the model prepares and evaluates at any of its dates; a file it
// refuses has a reason.
#include "field_model.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = std::string(scratch_dir()) + "/model.cof";
    if (!write_whole_file(path, data, size))
        fuzz_fail("scratch file", path.c_str());
    static field_model model;
    char why[512] = "";
    if (!load_field_model(path.c_str(), &model, why, sizeof why)) {
        if (why[0] == '\0')
            fuzz_fail("refusal", "no reason given");
        return 0;
    }
    if (model.block_count < 1 || model.block_count > FIELD_MAX_BLOCKS)
        fuzz_fail("blocks", model.name);
    for (int i = 0; i < model.block_count; i++) {
        const field_block &b = model.block[i];
        if (b.degree < 1 || b.degree > FIELD_MAX_DEGREE || b.rate_degree < 0 || b.rate_degree > b.degree)
            fuzz_fail("degree", b.name);
        if (i > 0 && !(b.epoch > model.block[i - 1].epoch))
            fuzz_fail("order", b.name);
    }
    if (!(model.valid_from < model.valid_until))
        fuzz_fail("validity", model.name);
    static field_at_date field;
    for (double year : {model.valid_from, model.valid_until, 0.5 * (model.valid_from + model.valid_until)}) {
        int block = field_block_for(model, year);
        if (block < 0 || block >= model.block_count)
            fuzz_fail("block for a date", model.name);
        prepare_field(model, year, &field);
        prepare_field_rate(model, year, &field);
        (void)evaluate_geodetic(field, 45.0, -120.0, 0.1);
    }
    return 0;
}
