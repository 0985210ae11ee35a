#pragma once

#include <memory>

// Who may touch the share program's records when. Every running share program holds the run lock (shared); the
// app imports the records only while it can take that lock alone, so it never takes over records a share program
// is still uploading or submitting (which would post them twice). Share programs submit one at a time under the
// submit lock, so that two of them never submit the same uploaded record. The locks are file locks in the shared
// container: a program that ends, even killed, lets go of them.
namespace OmbrineHandOver {

class Lock {
public:
    virtual ~Lock() = default;
};

// Held by a share program for its whole run; null when the lock file cannot be opened.
std::unique_ptr<Lock> holdRun();
// The app's turn to import: null while a share program runs.
std::unique_ptr<Lock> tryImport();
// A share program's turn to submit: null while another one submits.
std::unique_ptr<Lock> trySubmit();

} // namespace OmbrineHandOver
