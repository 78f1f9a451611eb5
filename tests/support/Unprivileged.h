#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// The user a root test run drops to: "nobody" and its group on Debian.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs body as a user without privileges, so that a test can meet a refused permission: root
// reads and writes everything. As root, body runs in a forked child that has dropped to
// kUnprivilegedId (no supplementary groups, checked, and unable to become root again); its answer
// comes back through a pipe, and the child is reaped (killed first if it outlasts `limit`).
// Otherwise body runs here. body returns an empty text when all went as the test wants, else what
// went wrong; an exception out of it is a failure with its text. Assert on the result in the
// test: EXPECT_TRUE(runUnprivileged(...)). gtest assertions inside body are not seen from a child.
testing::AssertionResult runUnprivileged(const std::function<std::string()>& body,
                                         std::chrono::seconds limit = std::chrono::seconds(30));
