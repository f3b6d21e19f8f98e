// Keeps the test-support library non-empty before any shared test helper exists.
namespace kel_test_support_anchor {
int anchor = 0;
}
