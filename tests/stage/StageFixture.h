/*
 * GoogleTest constructs a new fixture object for each test; the accessors return references into
 * its own Runtime.
 */
#pragma once
// A fresh Runtime per test.
#include <gtest/gtest.h>

#include <memory>

#include "stage/Runtime.h"

class StageTest : public ::testing::Test {
protected:
    Runtime runtime;
    Stage& stage() { return runtime.stage(); }
    Scheduler& scheduler() { return runtime.scheduler(); }
    Animator& animator() { return runtime.animator(); }
};
