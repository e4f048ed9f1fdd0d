#pragma once
// A file of the host's file system, named by its path.

#include <string>
#include <utility>

class VXFile {
public:
    constexpr VXFile() = default;
    explicit VXFile(std::string path) : fPath(std::move(path)) {}

    const std::string& GetPath() const { return fPath; }
    bool IsEmpty() const { return fPath.empty(); }
    bool operator==(const VXFile&) const = default;

private:
    std::string fPath;
};
