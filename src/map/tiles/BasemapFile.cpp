/*
 * Loads the data inside a call_once, so simultaneous first callers wait for one load and a failed
 * result is not retried.
 */
#include "map/tiles/BasemapFile.h"

Result<const BasemapData*> BasemapFile::data() {
    std::call_once(once_, [this] {
        if (data_) return;
        const Result<std::shared_ptr<const BasemapData>> loaded = BasemapData::fromFile(path_);
        if (loaded)
            data_ = loaded.value();
        else
            error_ = loaded.error();
    });
    if (!data_) return Error{error_};
    return data_.get();
}
