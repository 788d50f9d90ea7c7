// The help file named at start-up. No command opens help yet; the object only
// keeps the path and whether it was set up, so start-up and exit stay paired.
#pragma once

#include <string>

namespace torv::ui {

class HelpSystem {
public:
    void setPath(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }
    void initialise() { initialised_ = true; }
    void close() { initialised_ = false; }
    bool initialised() const { return initialised_; }

private:
    std::string path_;
    bool initialised_ = false;
};

}  // namespace torv::ui
