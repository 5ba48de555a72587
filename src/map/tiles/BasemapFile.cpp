#include "map/tiles/BasemapFile.h"

const BasemapData* BasemapFile::data() {
    std::call_once(once_, [this] {
        if (!data_) data_ = BasemapData::fromFile(path_, &error_);
    });
    return data_.get();
}
