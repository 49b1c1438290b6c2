import '@polymer/polymer/polymer-element.js';

// The main view's look: the header band, the two columns of the input state, the findings
// table and the message tree's header of the result state.
const template = document.createElement('template');
template.innerHTML = `<dom-module id="my-view1-styles">
  <template>
    <style>
      :host {
        display: block;
        background-color: #fff;
        font-family: "Source Sans Pro", "Liberation Sans", sans-serif;
        --paper-input-container-underline: {
          border-bottom: 3px solid #FFB612;
        };
        --paper-input-container-underline-focus: {
          border-bottom: 4px solid #FFB612;
        };
        --paper-input-container-focus-color: #FFB612;
      }

      [hidden] {
        display: none !important;
      }

      .logo {
        display: block;
        width: 520px;
        margin: 0 auto;
      }

      .band {
        position: relative;
        height: 60px;
        background-color: #FFB612;
      }

      .tab {
        position: absolute;
        left: 270px;
        bottom: 0;
        box-sizing: content-box;
        width: 133px;
        height: 30px;
        padding: 10px;
        border-radius: 14px 14px 0 0;
        background-color: #FFE9B7;
        color: #000;
        font-family: Verdana, sans-serif;
        font-size: 15px;
        font-weight: bold;
        letter-spacing: -0.3px;
        line-height: 30px;
        text-align: center;
      }

      .strip {
        height: 12px;
        background-color: #FFE9B7;
      }

      .columns {
        margin-top: 50px;
      }

      .column {
        flex: 0 1 380px;
        max-width: 380px;
        min-width: 0;
      }

      .subheading {
        margin: 0.83em 0;
        font-family: VelstrandSansHeading;
        font-size: 25px;
        color: #000;
        text-align: left;
      }

      .text {
        font-family: VelstrandSansText;
        font-size: 16px;
        line-height: 1.5;
        color: #000;
      }

      .drop {
        max-width: 380px;
        height: 166px;
        margin: 10px;
        background-color: #FFF4DC;
        border: 1px dashed transparent;
        transition: all 0.3s;
        font-size: 1.1em;
      }

      .small {
        font-size: 0.6em;
        color: #0D0C0B;
      }

      file-drop-zone[has-files] .small {
        color: #2196F3;
      }

      .picker {
        height: 45px;
        margin: 10px;
        background-color: #FFB612;
      }

      .picker .text {
        font-weight: bold;
      }

      .date-row {
        margin: 0 10px;
      }

      .date-row .text {
        font-weight: normal;
      }

      paper-button {
        display: block;
        width: 100%;
        margin: 10px 0 0;
        background-color: #FFB612;
        color: #000;
        font-family: VelstrandSansText;
        font-weight: bold;
        text-transform: none;
        text-align: center;
      }

      .result {
        margin-top: 50px;
        padding: 50px;
      }

      .field-line {
        gap: 20px;
      }

      .field-line .text {
        min-width: 180px;
      }

      paper-input {
        flex: 1 1 auto;
      }

      /*
       * The file's name is shown whole: an invisible copy of it in the input's own type makes
       * the field at least as wide as the name. The button's column gives up room down to the
       * button's own width; when the row has no room for both even then, the button moves
       * below, still at the right end.
       */
      .fits-name {
        display: grid;
        flex: 1 1 auto;
      }

      .fits-name > * {
        grid-area: 1 / 1;
      }

      .name-sizer {
        @apply --paper-font-subhead;
        height: 0;
        visibility: hidden;
        white-space: pre;
      }

      .again-column {
        flex: 1 1 auto;
        margin-left: auto;
      }

      .wide {
        min-width: 90%;
      }

      .valid {
        width: 100%;
        padding: 8px;
        box-sizing: border-box;
        background-color: rgba(152, 218, 152, 0.35);
        color: #35342f;
      }

      table {
        width: 100%;
        border-collapse: collapse;
      }

      th {
        padding: 5px;
        background-color: #ffe9b7;
        font-family: VelstrandSansText;
        font-size: 16px;
        line-height: 2.2;
        color: #000;
        text-align: left;
      }

      td {
        height: 32px;
        padding: 8px;
        background-color: #fff4dc;
        font-family: VelstrandSansText;
        font-size: 14px;
        font-weight: normal;
        line-height: 1.71;
        color: #000;
        text-align: left;
        overflow-wrap: break-word;
      }

      .tree-header > div {
        padding: 5px;
        background-color: #ffe9b7;
        font-family: VelstrandSansText;
        font-size: 16px;
        line-height: 1.7;
        color: #000;
      }

      .tree-header .value-head {
        min-width: 450px;
      }
    </style>
  </template>
</dom-module>`;
document.head.appendChild(template.content);
