// Farben aus dem Xcode-Asset-Katalog (erzeugt von tovrane)
package tovrane.runtime

val assetColors: Map<String, androidx.compose.ui.graphics.Color> = mapOf(
    "AccentColor" to androidx.compose.ui.graphics.Color(0xFF007AFF),
)

val assetImages: Map<String, String> = mapOf(

)
