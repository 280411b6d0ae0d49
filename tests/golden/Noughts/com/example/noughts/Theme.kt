// Automatisch aus Noughts/Theme.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
fun androidx.compose.ui.graphics.Color.Companion.tint(`for`: Mark): Color {
    val mark = `for`
    return when (mark) {
        Mark.cross -> {
            Color.crossTint
        }
        Mark.nought -> {
            Color.noughtTint
        }
        Mark.empty -> {
            Color.secondary
        }
        else -> error("unerwarteter Fall")
    }
}
val androidx.compose.ui.graphics.Color.Companion.brand: Color by lazy { Color(red = 0.16, green = 0.35, blue = 0.72) }
val androidx.compose.ui.graphics.Color.Companion.boardLine: Color by lazy { Color(red = 0.82, green = 0.84, blue = 0.88) }
val androidx.compose.ui.graphics.Color.Companion.crossTint: Color by lazy { Color(red = 0.86, green = 0.27, blue = 0.22) }
val androidx.compose.ui.graphics.Color.Companion.noughtTint: Color by lazy { Color(red = 0.12, green = 0.55, blue = 0.42) }
val androidx.compose.ui.graphics.Color.Companion.cardBackground by lazy { Color.gray.opacity(0.12) }

@Composable
fun Label(title: String, symbol: String, mod: Mod = Mod()) {
    Label(title, systemImage = symbol, mod)
}

class CompactRowsKey {
    companion object {
        val defaultValue: Boolean = false
    }
}

val LocalCompactRows = compositionLocalOf<Boolean> { false }

@Composable @NonSkippableComposable
fun cardStyle(mod: Mod = Mod(), content: @Composable () -> Unit) {
    Apply(mod) {
        Group(mod = Mod().padding().background(Color.cardBackground).cornerRadius(12.0)) { content() }
    }
}

@Composable @NonSkippableComposable
fun boardCell(size: Double, mod: Mod = Mod(), content: @Composable () -> Unit) {
    Apply(mod) {
        Group(mod = Mod().frame(width = size, height = size).background({ ColorView(Color.boardLine, mod = Mod().opacity(0.3)) })) { content() }
    }
}

@Composable @NonSkippableComposable
fun Card(title: String, mod: Mod = Mod(), content: @Composable () -> Unit) {
    val self = remember { CardView(title, content) }
    self.title = title
    self.content = content
    Apply(mod) { self.body() }
}

class CardView(var title: String, var content: @Composable () -> Unit) {
    @Composable @NonSkippableComposable
    fun body() {
        cardStyle { VStack(alignment = HorizontalAlignment.leading, spacing = 8.0, mod = Mod().frame(maxWidth = Double.POSITIVE_INFINITY, alignment = Alignment.leading)) {
            Text(title, mod = Mod().font(Font.headline).foregroundStyle(Color.brand))
            content()
        } }
    }
}

@Composable @NonSkippableComposable
fun StartBadge(mod: Mod = Mod()) {
    val self = remember { StartBadgeView() }
    self.init()
    self.seeded = true
    Apply(mod) { self.body() }
}

class StartBadgeView() {
    var text: String = ""
    @Composable @NonSkippableComposable
    fun body() {
        Text(text, mod = Mod().font(Font.caption.bold()).padding(6.0).background({ ColorView(Color.brand, mod = Mod().opacity(0.15)) }).clipShape({ Capsule() }))
    }
    var seeded = false
    fun init() {
        this.text = "Los geht's"
    }
}

