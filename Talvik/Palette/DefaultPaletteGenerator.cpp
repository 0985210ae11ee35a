/*
 * Fills six palette roles by scoring swatches on saturation, lightness and population. generate()
 * stores the swatches, finds the highest population, searches for one role after another and
 * finally derives a missing vibrant or dark vibrant swatch. The roles filled so far are shared
 * state: isAlreadySelected() reads them during each search, so the order of the searches affects
 * the outcome.
 */
#include "Talvik/Palette/DefaultPaletteGenerator.h"

#include <cmath>

namespace Talvik {

void DefaultPaletteGenerator::generate(const PaletteSwatches &newSwatches)
{
    swatches = newSwatches;
    // Has to follow the assignment above, which it reads, and precede the searches, whose scores
    // divide by it.
    highestPopulation = findMaxPopulation();
    generateVariationColors();
    generateEmptySwatches();
}

void DefaultPaletteGenerator::generateVariationColors()
{
    // Each choice is stored before the next is made, so it counts as taken for the targets after it.
    vibrant = findColorVariation(targetNormalLuma, minNormalLuma, maxNormalLuma, targetVibrantSaturation,
                                 minVibrantSaturation, 1);
    lightVibrant =
        findColorVariation(targetLightLuma, minLightLuma, 1, targetVibrantSaturation, minVibrantSaturation, 1);
    darkVibrant = findColorVariation(targetDarkLuma, 0, maxDarkLuma, targetVibrantSaturation, minVibrantSaturation, 1);
    // The saturation windows overlap between 0.35 and 0.4, so a swatch at 0.38 can suit a vibrant
    // or a muted role. The vibrant searches run first and get the earlier pick.
    muted = findColorVariation(targetNormalLuma, minNormalLuma, maxNormalLuma, targetMutedSaturation, 0,
                               maxMutedSaturation);
    lightMuted = findColorVariation(targetLightLuma, minLightLuma, 1, targetMutedSaturation, 0, maxMutedSaturation);
    darkMuted = findColorVariation(targetDarkLuma, 0, maxDarkLuma, targetMutedSaturation, 0, maxMutedSaturation);
}

void DefaultPaletteGenerator::generateEmptySwatches()
{
    // Takes hue, saturation and alpha from the dark swatch and only replaces the lightness. The
    // population is 0 because no pixels were counted for a derived colour. When both roles are
    // empty there is nothing to derive from and both stay empty.
    if (!vibrant && darkVibrant)
        vibrant = PaletteSwatch::make(std::optional<HSLColor>(darkVibrant->hsl().colorWith(targetNormalLuma)),
                                      std::int64_t(0));
    if (!darkVibrant && vibrant)
        darkVibrant =
            PaletteSwatch::make(std::optional<HSLColor>(vibrant->hsl().colorWith(targetDarkLuma)), std::int64_t(0));
}

std::int64_t DefaultPaletteGenerator::findMaxPopulation() const
{
    // Starting at 0 makes an empty list give 0; no score is computed in that case, so nothing is
    // divided by it.
    std::int64_t population = 0;
    for (const auto &swatch : swatches)
        population = std::max(population, swatch->population);
    return population;
}

std::shared_ptr<PaletteSwatch> DefaultPaletteGenerator::findColorVariation(double targetLuma, double minLuma,
                                                                           double maxLuma, double targetSaturation,
                                                                           double minSaturation,
                                                                           double maxSaturation) const
{
    // Stays null when no free swatch lies inside the windows, which leaves the role empty.
    std::shared_ptr<PaletteSwatch> best;
    double bestValue = 0;
    for (const auto &swatch : swatches) {
        const HSLColor hsl = swatch->hsl();
        // The windows are hard limits with inclusive bounds: a swatch outside them is passed over
        // however high it would score.
        if (hsl.saturation >= minSaturation && hsl.saturation <= maxSaturation && hsl.lightness >= minLuma
            && hsl.lightness <= maxLuma && !isAlreadySelected(*swatch)) {
            const double value = createComparisonValue(*swatch, targetSaturation, targetLuma);
            // Only a strictly higher score replaces the best, so the earliest of equal scores stays.
            if (!best || value > bestValue) {
                best = swatch;
                bestValue = value;
            }
        }
    }
    return best;
}

bool DefaultPaletteGenerator::isAlreadySelected(const PaletteSwatch &swatch) const
{
    for (const auto *target : {&vibrant, &lightVibrant, &darkVibrant, &muted, &lightMuted, &darkMuted}) {
        // Compares the swatches themselves and not the pointers, so a separate object that
        // compares equal to a chosen one also counts as taken.
        if (*target && **target == swatch)
            return true;
    }
    return false;
}

double DefaultPaletteGenerator::createComparisonValue(const PaletteSwatch &swatch, double targetSaturation,
                                                      double targetLuma) const
{
    const HSLColor hsl = swatch.hsl();
    return createComparisonValue(hsl.saturation, targetSaturation, hsl.lightness, targetLuma, swatch.population,
                                 highestPopulation);
}

double DefaultPaletteGenerator::createComparisonValue(double saturation, double targetSaturation, double luma,
                                                      double targetLuma, std::int64_t population,
                                                      std::int64_t maxPopulation)
{
    return createComparisonValue(saturation, targetSaturation, weightSaturation, luma, targetLuma, weightLuma,
                                 population, maxPopulation, weightPopulation);
}

// Each term is 1 at its best. Saturation 0.8 against 1, lightness 0.45 against 0.5 and population
// 50 of 100, with weights 3, 6 and 1, give (2.4 + 5.7 + 0.5) / 10 = 0.86.
double DefaultPaletteGenerator::createComparisonValue(double saturation, double targetSaturation,
                                                      double saturationWeight, double luma, double targetLuma,
                                                      double lumaWeight, std::int64_t population,
                                                      std::int64_t maxPopulation, double populationWeight)
{
    // With every population 0 the last term is not a number: no score beats another and the first swatch stays.
    return weightedMean({{invertDiff(saturation, targetSaturation), saturationWeight},
                         {invertDiff(luma, targetLuma), lumaWeight},
                         {double(population) / double(maxPopulation), populationWeight}});
}

double DefaultPaletteGenerator::invertDiff(double value, double targetValue)
{
    // Distance counts the same in both directions: 0.45 and 0.55 against 0.5 both give 0.95.
    // Fractions from 0 to 1 give a result in that range too.
    return 1 - std::abs(value - targetValue);
}

double DefaultPaletteGenerator::weightedMean(std::initializer_list<std::pair<double, double>> values)
{
    double sum = 0;
    double sumWeight = 0;
    for (const auto &[value, weight] : values) {
        sum += value * weight;
        sumWeight += weight;
    }
    // Dividing by the summed weights means they need not add up to 1, but their sum must not be 0.
    return sum / sumWeight;
}

} // namespace Talvik
