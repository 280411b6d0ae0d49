// Automatisch aus Noughts/Mark.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
enum class Mark(val rawValue: String) {
    empty("empty"),
    cross("cross"),
    nought("nought");
    val name_: String
        get() {
            return when (this) {
                Mark.empty -> {
                    "Leer"
                }
                Mark.cross -> {
                    "Kreuz"
                }
                Mark.nought -> {
                    "Kreis"
                }
                else -> error("unerwarteter Fall")
            }
        }
    val symbol: String
        get() {
            return when (this) {
                Mark.empty -> {
                    ""
                }
                Mark.cross -> {
                    "xmark"
                }
                Mark.nought -> {
                    "circle"
                }
                else -> error("unerwarteter Fall")
            }
        }
    val opponent: Mark
        get() {
            return when (this) {
                Mark.cross -> {
                    Mark.nought
                }
                Mark.nought -> {
                    Mark.cross
                }
                Mark.empty -> {
                    Mark.empty
                }
                else -> error("unerwarteter Fall")
            }
        }
    companion object {
        operator fun invoke(rawValue: String): Mark? = entries.firstOrNull { it.rawValue == rawValue }
    }
}

enum class Difficulty(val rawValue: String) {
    relaxed("relaxed"),
    normal("normal"),
    sharp("sharp");
    val id: String
        get() = rawValue
    val name_: String
        get() {
            return when (this) {
                Difficulty.relaxed -> {
                    "Entspannt"
                }
                Difficulty.normal -> {
                    "Normal"
                }
                Difficulty.sharp -> {
                    "Scharf"
                }
                else -> error("unerwarteter Fall")
            }
        }
    val thinkingTime: Double
        get() {
            return when (this) {
                Difficulty.relaxed -> {
                    1.2
                }
                Difficulty.normal -> {
                    0.8
                }
                Difficulty.sharp -> {
                    0.4
                }
                else -> error("unerwarteter Fall")
            }
        }
    companion object {
        operator fun invoke(rawValue: String): Difficulty? = entries.firstOrNull { it.rawValue == rawValue }
    }
}

interface Describable {
    val title: String
    val summary: String
        get() = "${title} – ohne Beschreibung"
}

sealed class LoadState<out Value> {
    data object idle : LoadState<Nothing>()
    data class loaded<Value>(val value0: Value) : LoadState<Value>()
    data class failed(val value0: String) : LoadState<Nothing>()
}

fun <T> firstOr(items: MutableList<T>, fallback: T): T {
    return (items.first ?: fallback)
}

