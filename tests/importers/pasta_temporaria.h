/*
 * Sets up a scratch directory that escrever fills by relative name, nested folders included.
 * Fixtures that override SetUp or TearDown must call these too, since pasta_ is unset until SetUp
 * runs.
 */
#pragma once
// A fresh folder per test, removed afterwards, with a helper to write files into it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace ravelin::teste {

class PastaTemporaria : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> contador{0};
    // The process id separates test programs running together and the counter separates tests
    // within one; a folder left under a reused id is cleared next.
    pasta_ = std::filesystem::temp_directory_path() /
             ("ravelin_importers_" + std::to_string(::getpid()) + "_" + std::to_string(contador++));
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override {
    std::error_code erro;
    // Restored first because a test may have taken away access, which would block the removal.
    std::filesystem::permissions(pasta_, std::filesystem::perms::owner_all, erro);
    std::filesystem::remove_all(pasta_, erro);
  }

  std::filesystem::path escrever(const std::string& nome, std::string_view bytes) const {
    auto caminho = pasta_ / nome;
    std::filesystem::create_directories(caminho.parent_path());
    std::ofstream(caminho, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return caminho;
  }

  const std::filesystem::path& pasta() const { return pasta_; }

 private:
  std::filesystem::path pasta_;
};

}  // namespace ravelin::teste
