// Keeps the test-support library non-empty before any shared test helper exists.
namespace kel::test {
int support_anchor = 0;
}  // namespace kel::test
