// Automatisch aus Noughts/SettingsView.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
@Composable @NonSkippableComposable
fun SettingsView(mod: Mod = Mod()) {
    val self = remember { SettingsViewView() }
    self.dismiss = LocalDismiss.current
    self._difficulty = rememberAppStorage("difficulty", Difficulty.normal)
    self._compactRows = rememberAppStorage("compactRows", false)
    self._boardScale = rememberAppStorage("boardScale", 1.0)
    Apply(mod) { self.body() }
}

class SettingsViewView() {
    var dismiss = DismissAction {}
    lateinit var _difficulty: MutableState<Difficulty>
    var difficulty: Difficulty
        get() = _difficulty.value
        set(v) { _difficulty.value = v }
    lateinit var _compactRows: MutableState<Boolean>
    var compactRows: Boolean
        get() = _compactRows.value
        set(v) { _compactRows.value = v }
    lateinit var _boardScale: MutableState<Double>
    var boardScale: Double
        get() = _boardScale.value
        set(v) { _boardScale.value = v }
    private val scaleText: String
        get() {
            val formatter = NumberFormatter()
            formatter.numberStyle = NumberFormatter.Style.decimal
            formatter.maximumFractionDigits = 1
            return (formatter.string(from = NSNumber(value = boardScale)) ?: "${boardScale}")
        }
    @Composable @NonSkippableComposable
    fun body() {
        NavigationStack {
            Form(mod = Mod().navigationTitle("Einstellungen").toolbar(content = { Button("Fertig") { dismiss() } })) {
                Section("Spiel") {
                    Picker("Schwierigkeit", selection = _difficulty.binding()) { ForEach(Difficulty.entries.toMutableList()) { level -> Text(level.name_, mod = Mod().tag(level)) } }
                    Slider(value = _boardScale.binding(), `in` = (0.5..1.5), step = 0.1) { Text("Brettgröße") }
                    Text("Brettgröße: ${scaleText}", mod = Mod().foregroundStyle(Color.secondary))
                }
                Section("Liste") { Toggle("Kompakte Zeilen", isOn = _compactRows.binding()) }
            }
        }
    }
}

