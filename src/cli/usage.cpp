/*
 * Holds the tool's usage text as one constant. printUsage writes it to stdout line by line, and
 * usageText hands the same bytes to other code.
 */
#include "cli/usage.h"

#include "platform/console.h"

namespace {

// One literal block: its bytes are fixed, 100 lines.
constexpr std::string_view kUsage = R"USAGE(Zarvex : Quillary (zarvtool) Beta5
Copyright (C) 2019-2026 Zarvex. All rights reserved.

 * Create Pakcage (Zip) file.

  > zarv -pack [-options] -in <target-dir> ( -out <package-path> )

    -in  <target-dir>   : specify input target data directory. (require)
    -out <package-path> : specify output package zip file path. (optional)
                          [default package name is "<target-dir>.zip"]

  options: optional arguments.

    -hash <s256/s384/s512/sha1> : specify hash algorithm. [default=s256]
       s256: SHA256(SHA-2/32bytes). [default setting]
       s384: SHA384(SHA-2/48bytes).
       s512: SHA512(SHA-2/64bytes).
       sha1: SHA-1(20bytes). [not recommended]
    -force  : specify no confirm overwriting zip file.
    -silent : do not output operation informations.
    -list   : show file names being processed.
    -pre <pre-exec>   : specify pre execute file. (optional)
        execute "<pre-exec> <target-dir>" before manifest.
        [default create simple META-INF/Index.xml]
        note: create META-INF/Index.xml file.
    -post <post-exec> : specify post execute file. (optional)
        execute "<post-exec> <target-dir> <manifest-path>" after manifest.
        [default nothing to do.]
        note: create META-INF/Signature.xml or META-INF/Timestamp.tst file.

  example:

    ex1) packing 'testdata' directory.
      > zarv -pack -in testdata
    ex2) packing current directory with specify hash alrorithm.
      > zarv -pack -hash s512 -in .
    ex3) show packing file name and specify output package (zip) file.
      > zarv -pack -list -in testdata -out mypackage.zip
    ex4) specify pre-exec for add original 'META-INF/Index.xml'.
      > zarv -pack -in testdata -pre index_make.bat
    ex5) specify post-exec for add 'META-INF/Signature.xml'.
      > zarv -pack -in testdata -post add_sign.bat
    ex6) specify pre-exec and post-exec for add 'META-INF/Timestamp.tst'.
      > zarv -pack -in testdata -pre index_make.bat -post add_timestamp.bat

 * UnPakcage (UnZip) file.

  > zarv -unpack [-options] -in <package-path> ( -out <extract-dir> )

    -in  <package-path> : specify input package zip file path. (require)
    -out <extract-dir>  : specify output extract directory. (optional)

  options: optional arguments.

    -info    : show package information.
    -force   : specify no confirm overwriting output extract directory.
    -silent  : do not output operation informations.
    -list    : show file names being processed.
    -check   : check hash value of target file of 'Manifest.xml'. (no extract)
    -nocheck : extract (unzip) only. (no check)
    -verify <verify-exec> : specify verify execute file. (optional)
        execute "<verify-exec> <extract-dir>" after check
        [default nothing to do.]
        note: verify 'META-INF/Signature.xml' file.

  example:

    ex1) simple (extract and check).
      > zarv -unpack -in testdata.zip
    ex2) package check only and specify extract-dir.
      > zarv -unpack -check -in testdata.zip -out "C:\temp\"
    ex3) package extract and check and show file list.
      > zarv -unpack -list -in testdata.zip
    ex4) package check only and no extract (delete extract directory).
      > zarv -unpack -check -in testdata.zip
    ex5) extract and check and specify verify-exec.
      > zarv -unpack -in testdata.zip -verify verify.bat

 * Utility.

  > zarv -opt [-options] -in <file-path>

    -in  <file-path> : specify input file path. (require)

  options: optional arguments.

    -hash <s256/s384/s512/sha1> : show hash value. [default=s256]
       s256: SHA256(SHA-2/32bytes). [default setting]
       s384: SHA384(SHA-2/48bytes).
       s512: SHA512(SHA-2/64bytes).
       sha1: SHA-1(20bytes).
    -hex : show hash value by HEX string. [default=off(Base64)]

  example:

    ex1) show Base64 SHA256 hash value of target.file.
      > zarv -opt -hash -in tagert.file
    ex2) show HEX SHA512 hash value of target.file.
      > zarv -opt -hash s512 -hex -in tagert.file

)USAGE";

}  // namespace

// A view into the static constant, valid for the whole run.
std::string_view usageText() { return kUsage; }

// Cuts the text at each line feed and prints each piece without it, leaving the line ending to
// printLine. Two line feeds in a row give an empty printed line.
int printUsage() {
  std::string_view rest = kUsage;
  while (!rest.empty()) {
    // The text ends in a line feed, so find never gives npos while text remains. Without that
    // final line feed, npos + 1 would wrap to 0 and remove_prefix would remove nothing.
    const std::size_t end = rest.find('\n');
    printLine(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  // Returned so callers can pass it on as the exit status, as runFrontEnd does.
  return 1;
}
