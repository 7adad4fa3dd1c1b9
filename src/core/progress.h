#pragma once
// Progress and time of one engine run, shared by the sheet and the bar engines: the
// progress hook with its cancel rule, and a stopwatch whose clock tests can replace.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ravelin {

inline constexpr const char* MENSAGEM_CANCELAMENTO = "Otimização cancelada pelo usuário.";

// The progress hook: called with a step text and a fraction in 0..1. Only an answer that
// is exactly false cancels: a hook returning nothing, true, 0 or any other value never
// does. A hook may be written returning void, bool, std::optional<bool> (nullopt is
// "nothing") or anything else; the answer is reduced here to "go on" or "cancel".
class ProgressCallback {
 public:
  ProgressCallback() = default;
  ProgressCallback(std::nullptr_t) {}  // NOLINT: "no hook" reads naturally at call sites

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ProgressCallback> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  ProgressCallback(F hook)  // NOLINT: lambdas convert implicitly, like std::function
      : hook_(reduzir(std::move(hook))) {}

  explicit operator bool() const { return static_cast<bool>(hook_); }

  // Calls the hook as given (no clamping); true when the run may go on.
  bool operator()(const std::string& mensagem, double fracao) const {
    return !hook_ || hook_(mensagem, fracao);
  }

 private:
  template <class F>
  static std::function<bool(const std::string&, double)> reduzir(F hook) {
    using R = std::invoke_result_t<F&, const std::string&, double>;
    return [h = std::move(hook)](const std::string& m, double f) mutable -> bool {
      if constexpr (std::is_void_v<R>) {
        h(m, f);
        return true;
      } else if constexpr (std::is_same_v<std::decay_t<R>, bool>) {
        return static_cast<bool>(h(m, f));
      } else if constexpr (std::is_same_v<std::decay_t<R>, std::optional<bool>>) {
        const std::optional<bool> r = h(m, f);
        return !(r.has_value() && !*r);
      } else {
        (void)h(m, f);
        return true;
      }
    };
  }

  std::function<bool(const std::string&, double)> hook_;
};

// Fraction brought into 0..1 (a NaN counts as 0, so a hook never sees it).
double fracao_limitada(double fracao);

// The one report point of both engines: nothing without a hook; otherwise the hook gets the
// message and the clamped fraction, and an answer of exactly false raises
// NestingCancelledError with MENSAGEM_CANCELAMENTO.
void reportar_progresso(const ProgressCallback& hook, const std::string& mensagem, double fracao);

// Monotonic clock in seconds. Tests inject their own so that time limits take no real time.
using Relogio = std::function<double()>;
Relogio relogio_monotonico();

// Stopwatch of one run: reads 0.0 until started.
class Cronometro {
 public:
  explicit Cronometro(Relogio relogio = relogio_monotonico()) : relogio_(std::move(relogio)) {}
  void iniciar() { inicio_ = relogio_(); }
  bool iniciado() const { return inicio_.has_value(); }
  double decorrido_s() const { return inicio_ ? relogio_() - *inicio_ : 0.0; }

 private:
  Relogio relogio_;
  std::optional<double> inicio_;
};

}  // namespace ravelin
