/*
 * Tests of AndroidProjectWriter. Each test gets a fresh temporary folder and a writer aimed at its
 * "Notes-Android" subfolder, calls write or writeReport, and then reads the files back from disk
 * to compare them with expected texts. Those expected texts are built from the shared fragments
 * below and the concat and activity helpers. The tests cover the full file set of a generated
 * Gradle project, the copied wrapper scripts with their modes and line ends, and how app, package
 * and asset names are escaped into XML and Kotlin. They also cover overrides of the resource
 * store, writing again over an earlier output, refusal to write outside the output folder, and
 * writing the report and warnings file in pieces.
 */
#include "core/project/AndroidProjectWriter.hpp"

#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "core/support/Resources.hpp"
#include "core/support/Text.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#if defined(__linux__)
#include <malloc.h>
#endif

namespace tovrane {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Fixed start of settings.gradle.kts, fourteen lines long; tests append the rootProject.name line
// and the include line after it.
constexpr std::string_view settingsHead = R"(pluginManagement {
    repositories {
        google()
        mavenCentral()
        gradlePluginPortal()
    }
}
dependencyResolutionManagement {
    repositoriesMode.set(RepositoriesMode.FAIL_ON_PROJECT_REPOS)
    repositories {
        google()
        mavenCentral()
    }
}
)";

// The manifest is split where the optional android:icon line goes. WritesEveryFileOfTheProject
// puts that line between head and tail, and EmptyScanWritesNoResourceFolders joins the two
// directly because there is no app icon.
constexpr std::string_view manifestHead = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android">
    <uses-permission android:name="android.permission.INTERNET" />
    <application
        android:allowBackup="true"
        android:label="@string/app_name"
)";

constexpr std::string_view manifestTail = R"(        android:supportsRtl="true"
        android:theme="@android:style/Theme.Material.Light.NoActionBar">
        <activity
            android:name=".MainActivity"
            android:exported="true"
            android:windowSoftInputMode="adjustResize">
            <intent-filter>
                <action android:name="android.intent.action.MAIN" />
                <category android:name="android.intent.category.LAUNCHER" />
            </intent-filter>
        </activity>
    </application>
</manifest>
)";

// Start of the generated colour catalogue, up to the opening of the colour map; expected
// catalogues append their entries and the image map.
constexpr std::string_view assetCatalogHead = R"(// Farben aus dem Xcode-Asset-Katalog (erzeugt von tovrane)
package tovrane.runtime

val assetColors: Map<String, androidx.compose.ui.graphics.Color> = mapOf(
)";

// Joins the views into one owned string, so expected file contents can be built from constant
// pieces and per-case values.
std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const auto part : parts) out.append(part);
  return out;
}

// Builds the expected MainActivity.kt: the package line, fixed imports and onCreate, with body
// placed inside the theme block. Tests vary only the package and the body, which depends on the
// entry passed to write.
std::string activity(std::string_view package, std::string_view body) {
  return concat({"package ", package, R"(

import android.os.Bundle
import androidx.activity.ComponentActivity
import androidx.activity.compose.setContent
import androidx.activity.enableEdgeToEdge
import tovrane.runtime.*

class MainActivity : ComponentActivity() {
    override fun onCreate(savedInstanceState: Bundle?) {
        super.onCreate(savedInstanceState)
        tovrane.runtime.SwiftApp.context = applicationContext
        enableEdgeToEdge()
        setContent {
            TovraneTheme {
                )", body, R"(
            }
        }
    }
}
)"});
}

std::string read(const fs::path& path) { return files::readFile(path); }

// Runs a shell command line and returns what it printed (both streams).
std::string run(const std::string& command) {
  // The parentheses let "2>&1" cover the whole command line, including parts chained with && or ;,
  // so error output is captured too. A failed popen gives an empty string.
  FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  // Reads 4096-byte chunks until fread returns 0. pclose drops the exit status, so a caller that
  // needs it must echo $? itself, as the gradlew test does.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

// sha256sum prints the hex digest first and then the name, so the first 64 characters are the
// digest; the quotes keep blanks in the path together.
std::string sha256(const fs::path& path) { return run("sha256sum '" + path.string() + "'").substr(0, 64); }

// TempDir is a member, so every test starts with its own empty folder, and out() always names the
// same subfolder inside it.
class AndroidProjectWriterTest : public ::testing::Test {
 protected:
  fs::path out() const { return temp / "Notes-Android"; }
  // A new writer is built on each call, so a test can write several times into one folder with
  // different app or package names.
  AndroidProjectWriter writer(std::string appName = "Notizen", std::string package = "com.example.notes") const {
    return AndroidProjectWriter(std::move(appName), std::move(package), out());
  }
  TempDir temp;
};

TEST_F(AndroidProjectWriterTest, WritesEveryFileOfTheProject) {
  const fs::path logo = temp.put("src/Logo.imageset/logo@3x.PNG", "png bytes");
  const fs::path hero = temp.put("src/Hero.imageset/hero.jpeg", "jpeg bytes");
  const fs::path icon = temp.put("src/AppIcon.appiconset/icon.jpg", "icon bytes");
  ProjectScan scan;
  // One colour name holds a quote, a dollar sign and a backslash to exercise Kotlin string
  // escaping. The values show up as eight upper-case hex digits, so 0x0000000A keeps its leading
  // zeros.
  scan.colors = {{"Brand", 0xFFFF8000}, {"Clear", 0x0000000A}, {"Say \"$hi\"\\", 0x12ABCDEF}};
  // Source extensions decide the drawable's extension: ".PNG" becomes ".png" and ".jpeg" becomes
  // ".jpg". "Hero Image" is cleaned to "hero_image".
  scan.images = {{"Logo", logo}, {"Hero Image", hero}};
  // An app icon is copied to mipmap-xxxhdpi/ic_launcher.png and adds the android:icon line to the
  // manifest.
  scan.appIcon = icon;
  // ContentView given as a non-App entry makes the activity wrap it as "NavigationStack {
  // ContentView() }".
  writer().write({{"ContentView.kt", "// ContentView\n"}, {"Model.kt", "// Model\n"}}, "ContentView", false, scan);

  const std::string package = "app/src/main/java/com/example/notes/";
  const struct {
    std::string path;
    std::string content;
  } expected[] = {
      {"settings.gradle.kts", concat({settingsHead, "rootProject.name = \"Notizen\"\ninclude(\":app\")\n"})},
      {"build.gradle.kts", R"(plugins {
    id("com.android.application") version "8.7.3" apply false
    id("org.jetbrains.kotlin.android") version "2.1.0" apply false
    id("org.jetbrains.kotlin.plugin.compose") version "2.1.0" apply false
}
)"},
      {"gradle.properties", R"(org.gradle.jvmargs=-Xmx4g -Dfile.encoding=UTF-8
android.useAndroidX=true
kotlin.code.style=official
android.nonTransitiveRClass=true
)"},
      {"gradle/wrapper/gradle-wrapper.properties", R"(distributionBase=GRADLE_USER_HOME
distributionPath=wrapper/dists
distributionUrl=https\://services.gradle.org/distributions/gradle-8.11.1-bin.zip
networkTimeout=10000
validateDistributionUrl=true
zipStoreBase=GRADLE_USER_HOME
zipStorePath=wrapper/dists
)"},
      {".gitignore", ".gradle/\nbuild/\napp/build/\nlocal.properties\n.idea/\n*.iml\n.DS_Store\n"},
      {"app/build.gradle.kts", R"(plugins {
    id("com.android.application")
    id("org.jetbrains.kotlin.android")
    id("org.jetbrains.kotlin.plugin.compose")
}

android {
    namespace = "com.example.notes"
    compileSdk = 35

    defaultConfig {
        applicationId = "com.example.notes"
        minSdk = 26
        targetSdk = 35
        versionCode = 1
        versionName = "1.0"
    }

    buildTypes {
        release {
            isMinifyEnabled = false
        }
    }
    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_17
        targetCompatibility = JavaVersion.VERSION_17
    }
    kotlinOptions {
        jvmTarget = "17"
    }
    buildFeatures {
        compose = true
    }
}

dependencies {
    val composeBom = platform("androidx.compose:compose-bom:2024.12.01")
    implementation(composeBom)
    implementation("androidx.activity:activity-compose:1.9.3")
    implementation("androidx.compose.ui:ui")
    implementation("androidx.compose.foundation:foundation")
    implementation("androidx.compose.material3:material3")
    implementation("androidx.compose.material:material-icons-extended")
    implementation("androidx.compose.ui:ui-tooling-preview")
    debugImplementation("androidx.compose.ui:ui-tooling")
}
)"},
      {"app/src/main/AndroidManifest.xml",
       concat({manifestHead, "        android:icon=\"@mipmap/ic_launcher\"\n", manifestTail})},
      {"app/src/main/res/values/strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <string name="app_name">Notizen</string>
</resources>
)"},
      {package + "MainActivity.kt", activity("com.example.notes", "NavigationStack { ContentView() }")},
      {package + "ContentView.kt", "// ContentView\n"},
      {package + "Model.kt", "// Model\n"},
      // Names are Kotlin string literals; the digits are upper-case, eight of them.
      {"app/src/main/java/tovrane/runtime/AssetCatalog.kt",
       concat({assetCatalogHead, R"(    "Brand" to androidx.compose.ui.graphics.Color(0xFFFF8000),
    "Clear" to androidx.compose.ui.graphics.Color(0x0000000A),
    "Say \"\$hi\"\\" to androidx.compose.ui.graphics.Color(0x12ABCDEF),
)

val assetImages: Map<String, String> = mapOf(
    "Logo" to "logo",
    "Hero Image" to "hero_image",
)
)"})},
      {"app/src/main/res/drawable-nodpi/logo.png", "png bytes"},
      {"app/src/main/res/drawable-nodpi/hero_image.jpg", "jpeg bytes"},
      {"app/src/main/res/mipmap-xxxhdpi/ic_launcher.png", "icon bytes"},
  };
  // Compares every expected file byte for byte and prints its path on a mismatch.
  for (const auto& file : expected) EXPECT_EQ(read(out() / file.path), file.content) << file.path;
  // write alone creates the metadata folder but puts nothing in it; files such as warnings.json
  // come from writeReport.
  EXPECT_TRUE(fs::is_directory(out() / ".tovrane"));
  EXPECT_TRUE(fs::is_empty(out() / ".tovrane"));
}

TEST_F(AndroidProjectWriterTest, CarriesTheVerifiedGradleWrapper) {
  writer().write({}, std::nullopt, false, {});
  // The scripts must equal the copies kept in the source tree under core/resources/gradle.
  const fs::path resources = fs::path(testsupport::sourceDir) / "core/resources/gradle";
  EXPECT_EQ(read(out() / "gradlew"), read(resources / "gradlew"));
  EXPECT_EQ(read(out() / "gradlew.bat"), read(resources / "gradlew.bat"));
  struct stat st {};
  ASSERT_EQ(::stat((out() / "gradlew").c_str(), &st), 0);
  // Masking with 07777 also checks the setuid, setgid and sticky bits, so the mode must be exactly
  // rwxr-xr-x.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  ASSERT_EQ(::stat((out() / "gradlew.bat").c_str(), &st), 0);
  // The batch file must carry no execute bit for owner, group or others.
  EXPECT_EQ(st.st_mode & 0111, 0u);

  // Windows reads the batch file line by line only with CR LF.
  const std::string bat = read(out() / "gradlew.bat");
  // The file must also end with CR LF, so that its last line is terminated too.
  ASSERT_TRUE(bat.ends_with("\r\n"));
  // Every line feed must have a carriage return right before it.
  for (std::size_t at = bat.find('\n'); at != std::string::npos; at = bat.find('\n', at + 1))
    EXPECT_EQ(bat[at - 1], '\r') << "line feed without carriage return at byte " << at;
  // The shell script keeps plain line feeds, because a carriage return would become part of every
  // line that sh reads.
  EXPECT_EQ(read(out() / "gradlew").find('\r'), std::string::npos);

  // Without the jar in the resource store the digest check cannot run, so the test skips after the
  // script checks.
  if (!AndroidProjectWriter::resource("gradle/gradle-wrapper.jar"))
    GTEST_SKIP() << "gradle-wrapper.jar is fetched by scripts/setup; this build has none";
  // The copied jar must match this fixed digest byte for byte.
  EXPECT_EQ(sha256(out() / "gradle/wrapper/gradle-wrapper.jar"),
            "2db75c40782f5e8ba1fc278a5574bab070adccb2d21ca5a6e5ed840888448046");
}

TEST_F(AndroidProjectWriterTest, GradlewFindsJavaAndPassesEveryArgumentOn) {
  writer().write({}, std::nullopt, false, {});
  // A stand-in "java" that prints its arguments, one per line.
  const fs::path java = temp.put("jdk/bin/java", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
  // owner_all makes the script executable for gradlew to start.
  fs::permissions(java, fs::perms::owner_all);
  const std::string gradlew = "'" + (out() / "gradlew").string() + "'";
  // gradlew must pass -classpath with the wrapper jar inside the output folder. After the main
  // class, the user's arguments follow unchanged, and the double blank in the last one shows that
  // it was not split or squeezed.
  const std::string jar = "[-classpath]\n[" + (out() / "gradle/wrapper/gradle-wrapper.jar").string() + "]\n";
  const std::string tail = "[org.gradle.wrapper.GradleWrapperMain]\n[compileDebugKotlin]\n[--arg with  blanks]\n";

  // "cd /" shows gradlew finds its jar from its own location, not from the current directory;
  // JAVA_HOME points at the folder that holds bin/java.
  const std::string viaJavaHome =
      run("cd / && JAVA_HOME='" + (temp / "jdk").string() + "' " + gradlew + " compileDebugKotlin '--arg with  blanks'");
  EXPECT_THAT(viaJavaHome, ::testing::HasSubstr(jar + tail));
  EXPECT_THAT(viaJavaHome, ::testing::HasSubstr("[-Dorg.gradle.appname=gradlew]"));

  // Without JAVA_HOME, java is found through PATH. The PATH also keeps /usr/bin and /bin, so the
  // script's own tools still run.
  const std::string viaPath = run("cd / && unset JAVA_HOME; PATH='" + (temp / "jdk/bin").string() + ":/usr/bin:/bin' " +
                                  gradlew + " compileDebugKotlin '--arg with  blanks'");
  EXPECT_THAT(viaPath, ::testing::HasSubstr(jar + tail));

  // A JAVA_HOME without java must make gradlew name the variable and exit with status 1; the echo
  // appends the status because run drops it.
  EXPECT_THAT(run("JAVA_HOME=/nonexistent " + gradlew + "; echo \"exit $?\""),
              ::testing::AllOf(::testing::HasSubstr("JAVA_HOME"), ::testing::EndsWith("exit 1\n")));
}

// With an App entry the activity calls it directly, and with a view it wraps it in
// NavigationStack. Without an entry it shows Unsupported, whatever isApp says.
TEST_F(AndroidProjectWriterTest, ActivityShowsTheEntry) {
  const struct {
    std::optional<std::string> entry;
    bool isApp;
    std::string_view body;
  } cases[] = {
      {"NotesApp", true, "NotesApp()"},
      {"ContentView", false, "NavigationStack { ContentView() }"},
      {std::nullopt, false, R"(Unsupported("Kein SwiftUI-Einstieg gefunden"))"},
      {std::nullopt, true, R"(Unsupported("Kein SwiftUI-Einstieg gefunden"))"},
  };
  // Every case writes into the same folder, so each write must replace the previous
  // MainActivity.kt.
  for (const auto& c : cases) {
    writer().write({}, c.entry, c.isApp, {});
    EXPECT_EQ(read(out() / "app/src/main/java/com/example/notes/MainActivity.kt"),
              activity("com.example.notes", c.body))
        << c.body;
  }
}

// The project name keeps letters (non-ASCII ones too), digits, blanks and hyphens and drops
// everything else. "Mein Café & Co's <App>" loses "&", "'", "<" and ">", which leaves two blanks,
// and a name with nothing left, as for "!!!", becomes "App". The string resource turns "&" and "<"
// into entities and ">" only after "]]". It backslash-escapes quotes and apostrophes, doubles
// backslashes, and escapes a leading "@" or "?".
TEST_F(AndroidProjectWriterTest, AppNameIsEscapedForEachFile) {
  const struct {
    std::string appName;
    std::string_view rootProjectName;
    std::string_view stringResource;
  } cases[] = {
      {"Mein Café & Co's <App>", "Mein Café  Cos App", R"(Mein Café &amp; Co\'s &lt;App>)"},
      {"Notes+ (Beta)", "Notes Beta", "Notes+ (Beta)"},
      {"!!!", "App", "!!!"},
      {"", "App", ""},
      {"Say \"Hi\"", "Say Hi", R"(Say \"Hi\")"},
      {R"(C:\Apps $x)", "CApps x", R"(C:\\Apps $x)"},
      {"@string/evil", "stringevil", R"(\@string/evil)"},
      {"?attr", "attr", R"(\?attr)"},
      {"a]]>b", "ab", "a]]&gt;b"},
      {"日本語 2-go", "日本語 2-go", "日本語 2-go"},
  };
  for (const auto& c : cases) {
    writer(c.appName).write({}, std::nullopt, false, {});
    const std::string settings = read(out() / "settings.gradle.kts");
    // The settings file is checked for the line anywhere in it.
    EXPECT_THAT(text::splitLines(settings),
                ::testing::Contains(concat({"rootProject.name = \"", c.rootProjectName, "\""})))
        << c.appName;
    // Index 2 is the string element, after the XML declaration and the resources opening tag.
    EXPECT_EQ(text::splitLines(read(out() / "app/src/main/res/values/strings.xml"))[2],
              concat({"    <string name=\"app_name\">", c.stringResource, "</string>"}))
        << c.appName;
  }
}

// Whether text may stand as the content of an XML element: valid UTF-8 of
// What follows an "&" makes it a predefined or character reference.
bool startsReference(std::string_view rest) {
  // Accepts one of the five predefined entity names. Otherwise it needs "#", optionally "x", then
  // at least one digit and a ";". For example, "#x1F;" passes while "#;" and "#x;" fail, and only
  // a lower-case "x" switches to hex digits.
  for (const std::string_view name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
    if (rest.starts_with(name)) return true;
  if (!rest.starts_with('#')) return false;
  rest.remove_prefix(1);
  const bool hex = rest.starts_with('x');
  if (hex) rest.remove_prefix(1);
  const auto isDigit = [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  };
  // Counts the digits from the start of rest that are valid for the chosen base.
  const std::size_t digits = static_cast<std::size_t>(std::find_if_not(rest.begin(), rest.end(), isDigit) - rest.begin());
  return digits > 0 && rest.substr(digits).starts_with(';');
}

// XML characters only, no "<", and "&" only as a predefined or character
// reference.
bool isXmlCharacterData(std::string_view text) {
  // Checks code points first: C0 control characters other than tab, LF and CR fail, and so do
  // U+FFFE and U+FFFF.
  if (!text::isValidUtf8(text)) return false;
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t length = 0;
    const char32_t c = text::firstScalar(rest, &length);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) return false;
    rest.remove_prefix(length);
  }
  // Then each "<" fails outright, and each "&" must begin a reference as startsReference defines
  // it.
  for (std::size_t at = text.find_first_of("&<"); at != std::string_view::npos; at = text.find_first_of("&<", at + 1))
    if (text[at] == '<' || !startsReference(text.substr(at + 1))) return false;
  return true;
}

// Names from the project, and a package name given by the caller, end up in
// XML and in Gradle's Kotlin scripts: whatever they hold, those files stay
// well-formed and no text leaves its string.
TEST_F(AndroidProjectWriterTest, TextsFromOutsideStayValidInXmlAndGradle) {
  const struct {
    std::string appName;
    std::string packageName;
    std::string_view stringResource;
  } cases[] = {
      {"Evil\x01\x1B[2JApp", "com.example.notes", "Evil\xEF\xBF\xBD\xEF\xBF\xBD[2JApp"},
      {"Tab\tNew\nLine", "com.example.notes", "Tab\xEF\xBF\xBDNew\xEF\xBF\xBDLine"},
      {"Broken \xFF\xFE UTF-8", "com.example.notes", "Broken \xEF\xBF\xBD\xEF\xBF\xBD UTF-8"},
      {"Nonchar \xEF\xBF\xBF", "com.example.notes", "Nonchar \xEF\xBF\xBD"},
      {"</string><string name=\"x\">", "com.example.notes", "&lt;/string>&lt;string name=\\\"x\\\">"},
      {"Notes", "com.x\"\n}\nval y = \"${System.exit(1)}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appName);
    // Clears the output so that no file from an earlier case can satisfy the checks.
    fs::remove_all(out());
    writer(c.appName, c.packageName).write({}, std::nullopt, false, {});
    // The one element whose content comes from outside holds XML text.
    const std::string strings = read(out() / "app/src/main/res/values/strings.xml");
    constexpr std::string_view head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
                                      "    <string name=\"app_name\">";
    constexpr std::string_view tail = "</string>\n</resources>\n";
    ASSERT_TRUE(strings.starts_with(head) && strings.ends_with(tail)) << strings;
    // Takes the element content between the fixed head and tail, whose lengths are known.
    const std::string_view content = std::string_view(strings).substr(head.size(), strings.size() - head.size() - tail.size());
    EXPECT_TRUE(isXmlCharacterData(content)) << content;
    if (!c.stringResource.empty()) {
      EXPECT_EQ(content, c.stringResource);
    }
    // The build scripts keep their shape: every inserted text stays on its
    // line and inside its string, with no template in it.
    const std::string gradleText = read(out() / "app/build.gradle.kts");
    const auto gradle = text::splitLines(gradleText);
    // The expected app/build.gradle.kts line count plus the empty piece after the last line feed;
    // a newline that got into an inserted name would add lines.
    ASSERT_EQ(gradle.size(), 47u);
    for (const std::size_t line : {7, 11}) {
      // Takes the quoted value from its first quote to the end of the line; it must close with a
      // quote on that same line.
      const std::string_view value = gradle[line].substr(gradle[line].find('"'));
      EXPECT_TRUE(value.ends_with('"') && value.size() >= 2) << gradle[line];
      const std::string_view inner = value.substr(1, value.size() - 2);
      // A backslash skips the next character, so escaped quotes and dollars pass, while a bare
      // quote would end the string early and a bare dollar would start a template.
      for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\') ++i;
        else EXPECT_TRUE(inner[i] != '"' && inner[i] != '$') << gradle[line];
      }
    }
    // Fourteen head lines, the rootProject and include lines, and the empty piece after the last
    // line feed make 17.
    EXPECT_EQ(text::splitLines(read(out() / "settings.gradle.kts")).size(), 17u);
  }
}

// Names are lower-cased, and each code point outside a to z, 0 to 9 and "_" becomes one "_", so
// "Café" gives "caf_" and "../../etc" gives six underscores. "img_" is put in front when the
// result is empty, starts with a digit, is a lone "_" or reads as a Java keyword or literal such
// as "class" or "null". "__" already passes and stays as it is.
TEST_F(AndroidProjectWriterTest, AssetNamesAreAndroidResourceNames) {
  const struct {
    std::string_view name;
    std::string_view asset;
  } cases[] = {
      {"AppLogo", "applogo"}, {"hero-image 2", "hero_image_2"}, {"1st place", "img_1st_place"},
      {"Café", "caf_"},       {"", "img_"},                    {"🙂x", "_x"},
      {"../../etc", "______etc"}, {"Straße", "stra_e"},
      // Names that are no Java identifier, as the R class needs them.
      {"★", "img__"}, {"_", "img__"}, {"Class", "img_class"}, {"null", "img_null"}, {"__", "__"},
  };
  for (const auto& c : cases) EXPECT_EQ(AndroidProjectWriter::assetName(c.name), c.asset) << c.name;
}

// With an empty scan, both catalogue maps hold only a blank line, the manifest gets no icon line,
// and no drawable or mipmap folder is created.
TEST_F(AndroidProjectWriterTest, EmptyScanWritesNoResourceFolders) {
  writer().write({}, std::nullopt, false, {});
  EXPECT_EQ(read(out() / "app/src/main/java/tovrane/runtime/AssetCatalog.kt"),
            concat({assetCatalogHead, "\n)\n\nval assetImages: Map<String, String> = mapOf(\n\n)\n"}));
  EXPECT_EQ(read(out() / "app/src/main/AndroidManifest.xml"), concat({manifestHead, manifestTail}));
  EXPECT_FALSE(fs::exists(out() / "app/src/main/res/drawable-nodpi"));
  EXPECT_FALSE(fs::exists(out() / "app/src/main/res/mipmap-xxxhdpi"));
}

// A later file with the same name overwrites the earlier one, and a user file named
// MainActivity.kt takes the place of the generated activity even though an entry is given.
TEST_F(AndroidProjectWriterTest, LaterFilesOfTheSameNameWin) {
  writer().write({{"MainActivity.kt", "// own activity\n"}, {"A.kt", "one"}, {"A.kt", "two"}}, "ContentView",
                 false, {});
  const fs::path package = out() / "app/src/main/java/com/example/notes";
  EXPECT_EQ(read(package / "MainActivity.kt"), "// own activity\n");
  EXPECT_EQ(read(package / "A.kt"), "two");
}

// Android keeps one drawable per name whatever the extension: image sets
// whose names clean alike all stay, the later ones under a numbered name that
// the asset catalogue maps them to, and a warning names each pair.
TEST_F(AndroidProjectWriterTest, ImageSetsWhoseNamesCleanAlikeAllStay) {
  ProjectScan scan;
  // With root set, each warning names its image set by the path relative to this folder.
  scan.root = temp.path();
  // "Logo" and "logo" both clean to "logo", and ".." and the two-character name both clean to
  // "__". The drawables collide even though their extensions differ. The last name cleans to "_",
  // gets the "img_" prefix and does not collide.
  scan.images = {{"Logo", temp.put("A.xcassets/Logo.imageset/a.png", "first")},
                 {"logo", temp.put("A.xcassets/logo.imageset/b.PNG", "second")},
                 {"..", temp.put("A.xcassets/...imageset/c.jpg", "third")},
                 {"\xE6\x97\xA5\xE6\x9C\xAC", temp.put("A.xcassets/x.imageset/d.webp", "fourth")},   // 日本
                 {"\xF0\x9F\x90\xB6", temp.put("A.xcassets/y.imageset/e.png", "fifth")}};              // 🐶
  const std::vector<ConversionWarning> warnings = writer().write({}, std::nullopt, false, scan);
  const fs::path drawables = out() / "app/src/main/res/drawable-nodpi";
  // The first image set keeps the clean name, and each later one gets "_2" appended, as in
  // "logo_2" and "___2".
  EXPECT_EQ(read(drawables / "logo.png"), "first");
  EXPECT_EQ(read(drawables / "logo_2.png"), "second");
  EXPECT_EQ(read(drawables / "__.jpg"), "third");
  EXPECT_EQ(read(drawables / "___2.webp"), "fourth");
  EXPECT_EQ(read(drawables / "img__.png"), "fifth");
  EXPECT_THAT(read(out() / "app/src/main/java/tovrane/runtime/AssetCatalog.kt"),
              ::testing::EndsWith("val assetImages: Map<String, String> = mapOf(\n"
                                  "    \"Logo\" to \"logo\",\n"
                                  "    \"logo\" to \"logo_2\",\n"
                                  "    \"..\" to \"__\",\n"
                                  "    \"\xE6\x97\xA5\xE6\x9C\xAC\" to \"___2\",\n"
                                  "    \"\xF0\x9F\x90\xB6\" to \"img__\",\n"
                                  ")\n"));
  // One warning per renamed set, in scan order. Each names the later set's folder and name, and
  // its message quotes the earlier set's name in «».
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].file, "A.xcassets/logo.imageset");
  EXPECT_EQ(warnings[0].source, "logo");
  EXPECT_THAT(warnings[0].message, ::testing::HasSubstr("«Logo»"));
  EXPECT_THAT(warnings[1].message, ::testing::HasSubstr("«..»"));
}

// Image set names that take the whole name limit: the drawable's name is
// shortened so that its file can be written, and still differs from the
// other's.
TEST_F(AndroidProjectWriterTest, LongImageNamesFitTheNameLimit) {
  ProjectScan scan;
  scan.root = temp.path();
  // 246 characters starting with a digit get the "img_" prefix, which makes 250, and with ".webp"
  // that is 255 bytes, the common file name limit.
  std::string name(246, 'a');
  name[0] = '1';
  // Both sets have the same name. The second needs "_2", so two "a"s are cut to stay at 255:
  // "img_1", 243 "a"s and "_2.webp".
  scan.images = {{name, temp.put("A.xcassets/a.imageset/a.webp", "first")},
                 {name, temp.put("A.xcassets/b.imageset/b.webp", "second")}};
  writer().write({}, std::nullopt, false, scan);
  std::vector<std::string> drawables;
  for (const auto& entry : fs::directory_iterator(out() / "app/src/main/res/drawable-nodpi"))
    drawables.push_back(entry.path().filename().string());
  // After sorting, the numbered name comes first because "_" sorts before "a" at the first place
  // where the names differ.
  std::sort(drawables.begin(), drawables.end());
  EXPECT_EQ(drawables, (std::vector<std::string>{std::string("img_1").append(243, 'a').append("_2.webp"),
                                                 std::string("img_1").append(245, 'a').append(".webp")}));
}

TEST_F(AndroidProjectWriterTest, RuntimeSourcesComeFromTheStoreWhenPresent) {
  // A Kotlin line holding a byte that is not valid UTF-8.
  const std::string invalid = "val broken = \"\xff\"\n";
  {
    // One source under runtime/, the other only at the top level.
    resources::Override store({{"SwiftUI.kt", "package tovrane.runtime // ui\n"},
                               {"runtime/SwiftStdlib.kt", "package tovrane.runtime // stdlib\n"}});
    writer().write({}, std::nullopt, false, {});
  }
  const fs::path runtime = out() / "app/src/main/java/tovrane/runtime";
  EXPECT_EQ(read(runtime / "SwiftStdlib.kt"), "package tovrane.runtime // stdlib\n");
  EXPECT_EQ(read(runtime / "SwiftUI.kt"), "package tovrane.runtime // ui\n");

  // A source that is not UTF-8 is left out.
  fs::remove_all(out());
  // This store holds only the invalid SwiftUI.kt, so neither runtime source is written: the
  // invalid one is left out and the other is not in the store at all.
  resources::Override store({{"runtime/SwiftUI.kt", invalid}});
  writer().write({}, std::nullopt, false, {});
  EXPECT_FALSE(fs::exists(runtime / "SwiftUI.kt"));
  EXPECT_FALSE(fs::exists(runtime / "SwiftStdlib.kt"));
}

TEST_F(AndroidProjectWriterTest, EmptyStoreStillGivesAProject) {
  // With an empty store, the wrapper scripts, the jar and the runtime sources are missing, yet
  // write still succeeds. The generated wrapper properties and the catalogue are still written.
  resources::Override empty({});
  writer().write({}, std::nullopt, false, {});
  for (const char* missing : {"gradlew", "gradlew.bat", "gradle/wrapper/gradle-wrapper.jar",
                              "app/src/main/java/tovrane/runtime/SwiftStdlib.kt",
                              "app/src/main/java/tovrane/runtime/SwiftUI.kt"})
    EXPECT_FALSE(fs::exists(out() / missing)) << missing;
  EXPECT_TRUE(fs::exists(out() / "gradle/wrapper/gradle-wrapper.properties"));
  EXPECT_TRUE(fs::exists(out() / "app/src/main/java/tovrane/runtime/AssetCatalog.kt"));
}

TEST_F(AndroidProjectWriterTest, RewritingReplacesGeneratedFilesAndKeepsOthers) {
  const fs::path icon = temp.put("icon.png", "icon");
  ProjectScan scan;
  scan.appIcon = icon;
  scan.colors = {{"Old", 1}};
  // The first run uses another app name, another colour and other contents for Old.kt, so the
  // second run must replace each of them.
  writer("Alt").write({{"Old.kt", "old"}}, std::nullopt, false, scan);
  // The list of paths after the first run, taken before the test adds its own files.
  const auto firstRun = temp.entries();
  // Files the writer does not generate, placed in the output folder and in its metadata folder,
  // must survive the second write untouched.
  temp.put("Notes-Android/local.properties", "sdk.dir=/sdk\n");
  temp.put("Notes-Android/.tovrane/manifest.json", "{}");

  scan.colors = {{"New", 2}};
  writer("Neu").write({{"Old.kt", "new"}}, std::nullopt, false, scan);
  EXPECT_EQ(read(out() / "app/src/main/res/values/strings.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n    <string name=\"app_name\">Neu</string>\n"
            "</resources>\n");
  EXPECT_EQ(read(out() / "app/src/main/java/com/example/notes/Old.kt"), "new");
  EXPECT_THAT(read(out() / "app/src/main/java/tovrane/runtime/AssetCatalog.kt"),
              ::testing::HasSubstr("\"New\" to androidx.compose.ui.graphics.Color(0x00000002),"));
  EXPECT_EQ(read(out() / "local.properties"), "sdk.dir=/sdk\n");
  EXPECT_EQ(read(out() / ".tovrane/manifest.json"), "{}");
  // Exactly the files of the first run and the two added ones: no
  // temporary file is left behind.
  auto expected = firstRun;
  expected.push_back("Notes-Android/local.properties");
  expected.push_back("Notes-Android/.tovrane/manifest.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(temp.entries(), expected);
}

TEST_F(AndroidProjectWriterTest, NeverWritesOutsideTheOutputFolder) {
  const std::vector<std::string> before = temp.entries();
  // Lists the entries outside the output folder that did not exist when the test began.
  const auto outside = [&] {
    std::vector<std::string> added;
    for (const auto& entry : temp.entries())
      if (!entry.starts_with("Notes-Android") && std::find(before.begin(), before.end(), entry) == before.end())
        added.push_back(entry);
    return added;
  };
  // Relative paths that climb out and absolute paths both throw FileError, both through the list
  // of files and through the single-file write(text, path).
  EXPECT_THROW(writer().write({{"../../../../../../../../../escape.kt", "x"}}, std::nullopt, false, {}),
               files::FileError);
  EXPECT_THROW(writer().write({{"/tmp/escape.kt", "x"}}, std::nullopt, false, {}), files::FileError);
  EXPECT_THROW(writer().write("x", "/etc/escape"), files::FileError);
  EXPECT_THROW(writer().write("x", "a/../../escape"), files::FileError);
  // Nothing may have been created outside the output folder by any of these attempts.
  EXPECT_EQ(outside(), std::vector<std::string>{});

  // A link placed in an earlier output must not lead the writer elsewhere.
  fs::remove_all(out());
  fs::create_directories(temp / "elsewhere");
  fs::create_directories(out());
  // A symbolic link from the output's app folder to another folder must make write throw instead
  // of writing through the link.
  fs::create_symlink(temp / "elsewhere", out() / "app");
  EXPECT_THROW(writer().write({}, std::nullopt, false, {}), files::FileError);
  fs::remove(out() / "app");
  // The metadata folder is checked for links in the same way.
  fs::create_symlink(temp / "elsewhere", out() / ".tovrane");
  EXPECT_THROW(writer().write({}, std::nullopt, false, {}), files::FileError);
  // The linked folder stays empty, so nothing was written through either link before the throw.
  EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));

  // A link as the target file itself is replaced, not followed.
  fs::remove(out() / ".tovrane");
  fs::remove(out() / "gradle.properties");
  const fs::path victim = temp.put("victim.txt", "keep");
  // The target file itself is a link to a file outside; the writer must replace the link with a
  // regular file and leave the linked file's contents alone.
  fs::create_symlink(victim, out() / "gradle.properties");
  writer().write({}, std::nullopt, false, {});
  EXPECT_EQ(read(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(out() / "gradle.properties"));

  // Dots of the package name become folders, so no package name climbs up.
  writer("App", "..etc....passwd").write({}, std::nullopt, false, {});
  EXPECT_TRUE(fs::exists(out() / "app/src/main/java/etc/passwd/MainActivity.kt"));
  // The only entries outside are the two the test itself made.
  EXPECT_EQ(outside(), (std::vector<std::string>{"elsewhere", "victim.txt"}));
}

// The warnings file is written piece by piece yet keeps the form of the
// whole list as the JSON library prints it: pretty, keys sorted, texts
// escaped alike (quotes, control characters, bytes that are not UTF-8).
TEST_F(AndroidProjectWriterTest, WarningsFileIsTheLibrarysPrettyList) {
  // One empty list, one with a single warning, and one with escape sequences, quotes, newline,
  // tab, control characters, DEL, multibyte text, invalid and cut-off UTF-8 bytes, and empty
  // fields.
  const std::vector<std::vector<ConversionWarning>> lists = {
      {},
      {{"A.swift", "M", "#"}},
      {{"Views/\x1B[31mList.swift", "Zeile \"1\"\n", "a\\b\tc\x01\x7f \xC3\xBC \xF0\x9F\x98\x80 /"},
       {"bad\xFF.swift", "m", "cut \xC3"},
       {"", "", ""}},
  };
  for (const auto& warnings : lists) {
    SCOPED_TRACE(warnings.size());
    // The expected text is the whole array built in memory and printed by the library.
    json::OrderedJson list = json::OrderedJson::array();
    for (const ConversionWarning& warning : warnings) list.push_back(toJson(warning));
    ConversionResult result;
    result.warnings = warnings;
    // Every list is written into the same folder, so each call must replace the previous warnings
    // file.
    writer().writeReport(result);
    EXPECT_EQ(read(out() / ".tovrane/warnings.json"), json::dumpPretty(list));
  }
}

// Heap in use, from the allocator's own count.
std::size_t heapInUse() {
#if defined(__GLIBC__)
  // uordblks counts bytes in allocated chunks and hblkhd counts bytes in blocks mapped directly,
  // so their sum covers large allocations too.
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  // Elsewhere the count is 0, and the test using it is skipped.
  return 0;
#endif
}

// Neither the report nor the warnings file is ever whole in memory: with
// warnings that fill both with many megabytes, the heap grows by a small
// part of that while they are written. Sampled as the writer looks at the
// stop, which it does before each piece.
TEST_F(AndroidProjectWriterTest, ReportAndWarningsAreNeverWholeInMemory) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Compiled only where mallinfo2 gives the heap's real use.
  GTEST_SKIP() << "needs glibc's own count of the heap, which a sanitizer's allocator replaces";
#endif
  ConversionResult result;
  // 100000 warnings spread over seven file names, each with a source of more than 120 characters,
  // build a report and a list many megabytes long. The warnings are allocated before the baseline
  // is taken, so they are not counted as growth.
  for (int i = 0; i < 100000; ++i)
    result.warnings.push_back({"File" + std::to_string(i % 7) + ".swift", "Nicht \xC3\xBC" "bersetzt",
                               "source " + std::to_string(i) + " " + std::string(120, 'x')});
  const std::size_t before = heapInUse();
  std::size_t peak = before;
  int checks = 0;
  // The writer calls the stop check before each piece it writes. Returning false never stops it,
  // and sampling every hundredth call keeps the test fast.
  writer().writeReport(result, StopCheck([&] {
                         // Counting the heap takes a while: every hundredth look.
                         if (++checks % 100 == 0) peak = std::max(peak, heapInUse());
                         return false;
                       }));
  const std::uintmax_t report = fs::file_size(out() / "TOVRANE_BERICHT.md");
  const std::uintmax_t list = fs::file_size(out() / ".tovrane/warnings.json");
  // A shift by 20 gives mebibytes: the report must exceed 12 MiB and the list 20 MiB, so the bound
  // below means something.
  EXPECT_GT(report, std::uintmax_t{12} << 20);
  EXPECT_GT(list, std::uintmax_t{20} << 20);
  // The peak growth must stay under a quarter of the report's size, for example under 3 MiB for a
  // 12 MiB report.
  EXPECT_LT(peak - before, report / 4);
}

TEST_F(AndroidProjectWriterTest, FileSystemErrorsStopTheWrite) {
  // A plain file stands where the output folder's parent should be, so creating the folder fails.
  temp.put("blocker", "a file where the output folder should be");
  EXPECT_THROW(AndroidProjectWriter("A", "a.b", temp / "blocker/out").write({}, std::nullopt, false, {}),
               files::FileError);
  ProjectScan scan;
  // The image file does not exist, so copying it throws.
  scan.images = {{"Gone", temp / "missing.png"}};
  EXPECT_THROW(writer().write({}, std::nullopt, false, scan), files::FileError);
  // Steps before the failing copy stay; the metadata folder comes last.
  EXPECT_TRUE(fs::exists(out() / "app/src/main/java/tovrane/runtime/AssetCatalog.kt"));
  // The metadata folder is made last, so a failed write leaves none behind.
  EXPECT_FALSE(fs::exists(out() / ".tovrane"));
}

}  // namespace
}  // namespace tovrane
