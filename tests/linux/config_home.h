// A private configuration directory for one test: XDG_CONFIG_HOME and
// XDG_DATA_HOME point into a fresh folder while the test runs, without a
// session bus, and the folder is removed after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

class ConfigHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program's folder in it: <home>/vantorel.
  std::string folder() const { return home_ + "/vantorel"; }
  std::string path(const char* name) const { return folder() + "/" + name; }
  std::string dataHome() const { return home_ + "/data"; }
  // The file's bytes; empty when it cannot be read.
  std::string read(const char* name) const;
  void write(const char* name, const std::string& bytes) const;
  bool exists(const char* name) const;

 private:
  std::string home_;
};
