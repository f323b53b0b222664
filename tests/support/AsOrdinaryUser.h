#pragma once

namespace tarvel::test {

// For a test whose case only shows for an ordinary user (permissions are not checked for root).
// Call it first in the test body:
//
//     if (!runAsOrdinaryUser()) {
//         return;
//     }
//
// Not as root, it returns true and the test runs here. As root it runs this one test again in a
// child process of the same test program that is an unprivileged user ("nobody") from its start,
// fixture included, reports the child's result as this test's result and returns false; where no
// such user exists it skips the test, saying why, and returns false. In that child it returns
// true. The child's temporary files go to $TMPDIR when every user may write there, else to /tmp.
bool runAsOrdinaryUser();

}  // namespace tarvel::test
