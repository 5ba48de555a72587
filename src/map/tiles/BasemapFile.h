#pragma once
// The offline basemap's data file, loaded at the first use (on whichever
// worker thread asks first, once) and then kept while anyone holds this
// object: the factory that makes the offline tile sources holds one, so the
// Home and Check maps draw from one copy, and a fresh factory (or a fresh
// source in a test) loads afresh. Thread-safe.
#include <QString>
#include <memory>
#include <mutex>

#include "core/Result.h"
#include "map/tiles/BasemapData.h"

class BasemapFile {
public:
    explicit BasemapFile(QString path) : path_(std::move(path)) {}
    // Data already in memory (tests, or a caller that loaded it).
    explicit BasemapFile(std::shared_ptr<const BasemapData> data) : data_(std::move(data)) {}
    BasemapFile(const BasemapFile&) = delete;
    BasemapFile& operator=(const BasemapFile&) = delete;

    // Never null on success; fails, with the same reason each time, when the
    // file cannot be used.
    Result<const BasemapData*> data();

private:
    QString path_;
    std::once_flag once_;
    std::shared_ptr<const BasemapData> data_;
    QString error_;  // written inside the once, read after it
};
